// KIRAV: the process entry.
#include <QApplication>

#include "app/program_run.h"
#include "app/startup.h"
#include "platform/maker/quit.h"
#include "platform/screen/fonts.h"
#include "platform/screen/guard.h"
#include "platform/screen/qt_screen.h"
#include "platform/xbase/sysio.h"

int main(int argc, char** argv) {
  kirav::sys::returnLargeBlocks();
  QApplication app(argc, argv);
  kirav::screen::installFontSubstitutions();
  // The screen lives on main's stack and is installed before the run starts, so it outlasts
  // everything drawn through it.
  kirav::screen::QtScreen screen;
  kirav::screen::install(&screen);
  kirav::installEndSignals();
  // Command-line arguments are accepted and not used.
  int code = 1;
  // When guarded returns false the program ends with 1; otherwise runProcess's result is returned.
  if (!kirav::guarded([&] { code = kirav::app::runProcess(QApplication::arguments()); }))
    kirav::endOfProgram(1);
  return code;
}
