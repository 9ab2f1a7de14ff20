#pragma once
// The per-group summary: for each month 00 to 12 the charges, payments and difference of every
// group of every service type, with a total per month and a grand total. A child's part in a
// month is its row of that month with the lowest record number. Shared opens only; K_GRUPA must
// exist (it is not rebuilt here); the list changes no record.
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "charges/list_lines.h"
#include "charges/month_summary.h"
#include "common/code_table.h"
#include "common/report_file.h"
#include "platform/xbase/workarea.h"

namespace kirav::charges {

inline constexpr int kMonths = 13;  // 0 (the carried balance) to 12

// A child's rows month by month: the first one met in record order counts.
struct ChildMonths {
  std::array<bool, kMonths> seen{};
  std::array<MonthSums, kMonths> sums{};
};
// By child code (VEZA as stored): a code's number in `codes` is its place in `months`, whose
// small blocks come from the heap's free room that earlier work left, not from fresh memory.
struct ChildRows {
  common::CodeTable codes;
  std::deque<ChildMonths> months;
};

// One pass over every row of `finans` in record order, keeping each child's lowest-numbered
// row of each month 0 to 12.
ChildRows firstRowsByChild(xbase::WorkArea& finans);

// The cards of `karton` (those its filter shows) in its controlling order (K_GRUPA: a new group
// where the type or the group changes), read in one pass in record order: the groups in order
// and, per card, its group and its child's rows (none for a child without rows), which point
// into `rows`: keep it meanwhile. The area's order is set back; it is left at its end.
struct GroupCards {
  struct Group {
    std::string VRSTA, GRUPA;  // as stored
  };
  struct Card {
    uint32_t group;
    const ChildMonths* rows;
  };
  std::vector<Group> groups;
  std::vector<Card> cards;
  long long total = 0;  // the record count of KARTON when its pass began, the progress bar's total
};
GroupCards readGroupCards(xbase::WorkArea& karton, const ChildRows& rows);

// The list's lines. For each month: its heading (date and time from the platform clock), a walk
// of the cards in K_GRUPA order with a row per group, and the month's totals; then the grand
// total. With `progress` the progress bar runs over the cards once per month.
void writeGroupSummary(const GroupCards& cards, const FirmLines& firm, common::ReportFile& report,
                       bool progress = false);

// The menu's " ~2. Zaduženja i Uplate po vrstama i grupama": false when SISTEM, FINANS or
// KARTON could not be opened shared (the busy notice has been shown, no file written).
bool LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA();

}  // namespace kirav::charges
