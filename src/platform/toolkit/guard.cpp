/*
 * Shows why an entry refused its input as an error box, run inside the program's error guard.
 */
#include "platform/toolkit/guard.h"

#include "platform/screen/screen.h"

namespace kirav::toolkit {

void showRefusal(const QString& why) {
  guarded([&] { screen::current().box(screen::BoxKind::Error, why, "STOP"); });
}

}  // namespace kirav::toolkit
