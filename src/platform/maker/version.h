#pragma once
// Who and what the program is: version text, user name.
#include <QString>

namespace kirav {

// The program's version text.
QString GDE_VER();
// The operating system user's login name ("" when unknown).
QString USER_NAME();
// The value the original stored from its library and never read: here the program folder.
QString GDE_SAM();

}  // namespace kirav
