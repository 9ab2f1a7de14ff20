#pragma once
// The per-month summary: the charges and payments of every account row of the institution
// added up month by month (rows of children who left, rows marked deleted and rows without a
// card included), each month's difference and a grand total. FINANS is held alone while it is
// read; the list changes no record.
#include <cstdint>
#include <map>

#include "common/report_file.h"
#include "platform/xbase/number.h"
#include "platform/xbase/workarea.h"

namespace kirav::charges {

struct MonthSums {
  Cents ZADUZENJE = 0;
  Cents UPLATA = 0;
};
// By MESEC, ascending; a month no row has is absent.
using MonthTotals = std::map<int64_t, MonthSums>;

// One pass over every row of `finans` in record order.
MonthTotals totalByMonth(xbase::WorkArea& finans);
// The list's lines from the totals.
void writeMonthSummary(const MonthTotals& months, common::ReportFile& report);

// The menu's " ~3. Zaduženja i Uplate po mesecima".
void LISTA_ZADUZENJE_UPLATA_PO_MESECIMA();

}  // namespace kirav::charges
