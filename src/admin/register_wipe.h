#pragma once
// The register wipe BRISANJE_REGISTRA: every child card, account row and notes row of the
// current business year goes; SISTEM and the other years stay. All three tables are held
// exclusively before the first is emptied, so either all three are emptied or none.
#include "platform/xbase/workarea.h"

namespace kirav::admin {

// Empties DOSIJE (its memo file too), FINANS and KARTON in that order through the held areas,
// erasing the four index files on the way (the caller closes the tables and runs the index
// rebuild). A failure throws kirav::Error naming the file.
void wipeRegister(xbase::WorkArea& dosije, xbase::WorkArea& finans, xbase::WorkArea& karton);

// The operation of the menu: the question, the password check of level 3, the wipe, the
// index rebuild after closing, and "BAZA PODATAKA JE ISPRAŽNJENA". False when a table could
// not be held (its notice shown, nothing emptied) or the wipe or the rebuild failed (the error
// box names the file; after a failed rebuild it also says that the tables were emptied).
bool BRISANJE_REGISTRA(xbase::Workspace& ws = xbase::workspace());

}  // namespace kirav::admin
