#pragma once
// What a browse needs of the rows it shows: one walk that gives the record numbers in order
// under the filter (re-reading the header, so other workstations' rows appear), the current
// record, and a direct move to a record. The work-area source binds a work area to it; tests
// and small lists can use VectorRowSource.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kirav::toolkit {

class RowSource {
 public:
  struct Walk {
    std::vector<uint32_t> rows;  // record numbers in order, each passing the filter
    // When `current` is not among the rows: the index of the row to stand on instead (the
    // next in order, else the previous); none when there are no rows.
    std::optional<size_t> nearest;
  };
  virtual ~RowSource() = default;
  virtual Walk walk(uint32_t current) = 0;
  // Current record number; 0 at the end position.
  virtual uint32_t recno() = 0;
  // Makes the record current (no filter test); 0 goes to the end position.
  virtual void go(uint32_t recno) = 0;
};

// Builds a walk from an ordered visit of every record: `visit` calls its argument with each
// record number in order; `passes` tells whether the record is in view.
RowSource::Walk walkOrdered(const std::function<void(const std::function<void(uint32_t)>&)>& visit,
                            const std::function<bool(uint32_t)>& passes, uint32_t current);

}  // namespace kirav::toolkit
