#pragma once
// The program run: the settings and program-wide values of one run, the selection of the
// business year, the start-up data check, the institution's name lines, the main window; then
// the temporary folder is emptied and the program ends. A change of business year from the
// main window runs it again from the first step, for the year then chosen.
#include <QStringList>
#include <functional>

namespace kirav::app {

// Ends the program itself (QUIT_QUIT); returns only when a test replaced the process end.
// The arguments are ignored.
void GLAVNI_MENI(const QStringList& args = {});

// Reads P_NAZIV, P_LICE and P_MESTO from SISTEM (trimmed; empty when it cannot be opened).
void readInstitutionLines();

}  // namespace kirav::app
