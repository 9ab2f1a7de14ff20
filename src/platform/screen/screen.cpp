#include "platform/screen/screen.h"

#include "platform/xbase/error.h"

namespace kirav::screen {
namespace {
Screen* gScreen = nullptr;
}

Screen& current() {
  if (!gScreen) throw Error("", "screen", 0, "no screen installed");
  return *gScreen;
}

void install(Screen* screen) { gScreen = screen; }

}  // namespace kirav::screen
