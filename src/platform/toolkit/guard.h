#pragma once
// The toolkit's calls into program code run in the program's error guard (kirav::guarded);
// refusals of typed values are shown the same way as the entry boxes show theirs.
#include <QString>

#include "platform/screen/guard.h"

namespace kirav::toolkit {

using kirav::guarded;

// Shows why an entry refused what was typed (error box).
void showRefusal(const QString& why);

}  // namespace kirav::toolkit
