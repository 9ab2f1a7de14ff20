#pragma once
// The database archiving ARHIVIRANJE_DATABASE: starts our archiver "Q_ZIP.EXE" from the
// program folder and waits for it. The archiving itself is the archiver's (src/archiver).
#include <QStringList>

namespace kirav::admin {

// The archiver's three files in the order they are checked: the program, its settings and its
// library.
const QStringList& archiverFiles();

// Checks the three files in order; the first missing one gets "NEMA PROGRAMA " + its path and
// nothing runs. Otherwise starts "Q_ZIP.EXE" with no arguments (no shell) and returns when it
// has ended, whatever its outcome: the archiver reports for itself. Only an archiver that
// cannot be started at all (no execute permission, say) gets the start error in the box "STOP".
void ARHIVIRANJE_DATABASE();

}  // namespace kirav::admin
