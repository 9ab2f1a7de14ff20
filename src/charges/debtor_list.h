#pragma once
// The debtor list: service type by service type and group by group, every child whose balance
// over the whole account is above zero, with a count and total per group and for the whole
// institution. It rebuilds F_VEZA, holding FINANS and KARTON alone only while it builds that
// index and its own temporary one, then walks both tables shared. It changes no record.
#include <functional>
#include <string>

#include "common/report_file.h"
#include "platform/xbase/number.h"
#include "platform/xbase/workarea.h"

namespace kirav::charges {

struct DebtorCount {
  long count = 0;
  Cents total = 0;
};

// The list's lines: the cards of `karton` in its controlling order (VRSTA+GRUPA+IME), each with
// the sum of the rows of `finans` whose VEZA is its code. Each table is read once in record order
// (the records its area's filter shows), the cards' order then taken from the index; both areas
// keep their order, not their position. `step` runs after each card. Returns the institution's
// count and total.
DebtorCount writeDebtorList(xbase::WorkArea& karton, xbase::WorkArea& finans,
                            common::ReportFile& report, const std::function<void()>& step = {});

// Steps before the walk: F_VEZA rebuilt, then the temporary index `file` (a bare name from
// GDE_TMP) built on KARTON with the key VRSTA+GRUPA+IME, each table held alone meanwhile and
// closed again. The caller erases `file`.
enum class DebtorIndexes { Built, FinansBusy, KartonBusy };
DebtorIndexes buildDebtorIndexes(xbase::Workspace& ws, const std::string& file);

// The menu's " ~4. Lista dužnika ": false when a table could not be opened (the busy notice has
// been shown), true otherwise. The temporary index is gone on every way out.
bool LISTA_DUZNIKA();

}  // namespace kirav::charges
