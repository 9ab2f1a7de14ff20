#pragma once
// The index rebuild: erases and makes again the four index files of the store (K_IME, K_GRUPA,
// K_UPIS on KARTON, F_VEZA on FINANS), each table held exclusively while its files are made.
#include "platform/xbase/workarea.h"

namespace kirav::data {

// Rebuilds what it can and shows nothing. True only when both tables were opened exclusively
// and every erase and index creation succeeded; a table another workstation holds is skipped
// with its index files untouched. Callers close their own areas on KARTON and FINANS first;
// the area that was current is current again afterwards, and no table is left open.
bool INDEKSI(xbase::Workspace& ws = xbase::workspace());
// INDEKSI for a caller that reports its failure: both tables are tried the same way, then the
// first failure throws kirav::Error naming its file (a table held elsewhere names the table).
void rebuildIndexes(xbase::Workspace& ws = xbase::workspace());

// The user's rebuild: asks, runs INDEKSI under the busy indicator and reports the outcome.
void INDEKSIRANJE(xbase::Workspace& ws = xbase::workspace());

// Seconds of the pause between erasing a table's index files and making them again:
// "PAUZA" in section "KIRAV" of the program folder's "KIRAV.INI", 2 when not given.
int indexPauseSeconds();

}  // namespace kirav::data
