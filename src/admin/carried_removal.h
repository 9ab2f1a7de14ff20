#pragma once
// The removal of the carried balances PRENOS_STANJA_OBRISI: every account row of month 0 in
// the current business year gets zero amounts, empty dates, "PS" and "PRENETO"; then the four
// index files are made anew. The month rows and the other tables stay as they are.
#include "admin/account_rows.h"
#include "platform/xbase/workarea.h"

namespace kirav::admin {

struct RemovalTotals {
  AmountSums before, after;  // over the month-0 rows
};

// Clears every month-0 row of FINANS (held exclusively; deleted rows and rows without a card
// too), writing the changes to disk. Throws kirav::Error naming the file on a failing write.
RemovalTotals clearCarriedBalances(xbase::WorkArea& finans);

// The menu item "Brisanje prenetog stanja": question, password, the clearing, the index
// rebuild and the closing box; a failing write or index build ends with the error box.
void PRENOS_STANJA_OBRISI(xbase::Workspace& ws = xbase::workspace());

}  // namespace kirav::admin
