#pragma once
// The per-group summary: for each month 00 to 12 the charges, payments and difference of every
// group of every service type, with a total per month and a grand total. A child's part in a
// month is its row of that month with the lowest record number. Shared opens only; K_GRUPA must
// exist (it is not rebuilt here); the list changes no record.
#include <QString>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "charges/list_lines.h"
#include "charges/month_summary.h"
#include "common/report_file.h"
#include "platform/xbase/workarea.h"

namespace kirav::charges {

inline constexpr int kMonths = 13;  // 0 (the carried balance) to 12

struct GroupSums {
  std::string VRSTA, GRUPA;  // as stored
  std::array<MonthSums, kMonths> months{};
};

// The groups in the controlling order of `karton` (K_GRUPA: a new group where the type or the
// group changes), each with its children's rows of `finans` summed by month. One walk of the
// cards, then one pass over the rows in record order. `step` runs after each card.
std::vector<GroupSums> totalByGroup(xbase::WorkArea& karton, xbase::WorkArea& finans,
                                    const std::function<void()>& step = {});

// The list's lines; the date and time of each month's heading come from the platform clock.
void writeGroupSummary(const std::vector<GroupSums>& groups, const FirmLines& firm,
                       common::ReportFile& report);

// The menu's " ~2. Zaduženja i Uplate po vrstama i grupama": false when SISTEM, FINANS or
// KARTON could not be opened shared (the busy notice has been shown, no file written).
bool LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA();

}  // namespace kirav::charges
