#pragma once
// The main window: the program's one top-level window, 640 by 480 with the splash picture
// under a menu bar, and nothing else. Every item calls one operation and ignores its result.
#include <QString>

namespace kirav::toolkit {
class ElementList;
}

namespace kirav::app {

// Runs the main window until it closes. XPRESTART is false when it opens and true after the
// change of business year, which closes it.
void MAIN_WINDOW_MENU();

// The menu bar and its drop-downs, in order (element names: oMenuBar, oMenu_FIRMA,
// oMenu_REGISTAR, oMenu_1, oMenu_2, oMenu_HELP, oMenu_KRAJ).
void buildMainMenu(toolkit::ElementList& list);

// "LOC | ver." + version + " | " + P_NAZIV + " | " + P_LICE + " | " + the business year.
QString mainWindowTitle();

// " Exit ": asks, and on yes ends the program at once (without emptying the temporary folder).
void KRAJ();

}  // namespace kirav::app
