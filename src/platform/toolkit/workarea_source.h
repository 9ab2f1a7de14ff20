#pragma once
// The browse and the entries over a work area, addressed by its alias at every use (the
// program closes and reopens its tables under the same aliases while windows stay open).
//
// One walk per refresh: the controlling order's index is walked once under its read lock;
// under a filter the table is read once in record order in large blocks (the area's own
// filter decides) and the walk keeps the records that passed. The header is re-read, so rows
// other workstations added appear. Record bytes are read only for rows on screen (goTo).
#include <string>

#include "platform/toolkit/binding.h"
#include "platform/toolkit/rowsource.h"
#include "platform/xbase/workarea.h"

namespace kirav::toolkit {

class WorkAreaSource : public RowSource {
 public:
  explicit WorkAreaSource(std::string alias, xbase::Workspace& ws = xbase::workspace())
      : alias_(std::move(alias)), ws_(ws) {}
  Walk walk(uint32_t current) override;
  uint32_t recno() override;
  void go(uint32_t recno) override;

 private:
  xbase::WorkArea* area() const { return ws_.area(alias_); }
  std::string alias_;
  xbase::Workspace& ws_;
};

// A field of the area with that alias (C, N, D, L). Reads give the blank value and writes
// nothing when the area is not open.
BindingPtr bindField(const std::string& alias, const std::string& field,
                     xbase::Workspace& ws = xbase::workspace());

}  // namespace kirav::toolkit
