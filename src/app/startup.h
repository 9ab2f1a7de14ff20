#pragma once
// Start-up: from the process entry to the program run and, should it come back, to the end.
// APPSYS fixes the mode ("LOC", or "ADS" with the marker file "ADS" beside the program) and
// checks the server client files; DBESYS loads the table engines of the mode; MAIN records the
// user, has the business-year folder selected and, in server mode, checks the server location
// and opens the connection, then runs the program run. Every end runs the exit hooks.
#include <QString>
#include <QStringList>

namespace kirav::app {

// The seven server client files, in the order they are checked.
const QStringList& clientFiles();
// The missing-files box's text for the full paths missing (each followed by a CR).
QString missingClientFilesText(const QStringList& missingPaths);

// Each returns false when the process must end (its box has been shown).
bool APPSYS();
bool DBESYS();
// Returns the exit code.
int MAIN(const QStringList& args);

// The process after QApplication exists: the exit hooks, APPSYS, DBESYS, MAIN. The exit code.
int runProcess(const QStringList& args);

}  // namespace kirav::app
