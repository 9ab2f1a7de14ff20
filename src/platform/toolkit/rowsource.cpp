/*
 * Turns an ordered visit of records into a browse walk: the rows in view, plus the row to stand on
 * when the current record is out of view.
 */
#include "platform/toolkit/rowsource.h"

namespace kirav::toolkit {

RowSource::Walk walkOrdered(const std::function<void(const std::function<void(uint32_t)>&)>& visit,
                            const std::function<bool(uint32_t)>& passes, uint32_t current) {
  RowSource::Walk w;
  bool currentSeen = false, currentIn = false;
  std::optional<size_t> after;  // first row in view after the current record
  visit([&](uint32_t rec) {
    if (passes(rec)) {
      // Only the first passing row after the current record is kept. For example, with current 5
      // filtered out and rows 3, 7, 9, nearest is index 1 (record 7).
      if (currentSeen && !currentIn && !after) after = w.rows.size();
      if (rec == current) currentIn = true;
      w.rows.push_back(rec);
    }
    if (rec == current) currentSeen = true;
  });
  // If the current record never came up, or no row followed it, the last row is used instead.
  if (!currentIn && !w.rows.empty()) w.nearest = after ? *after : w.rows.size() - 1;
  return w;
}

}  // namespace kirav::toolkit
