#pragma once
// A work area an operation opened for itself: closed when the operation ends, by any path.
// close() closes it now and lets a failure throw; the destructor closes what is still open
// and, while unwinding, only reports a failure (on standard error), never throws.
#include "platform/xbase/workarea.h"

namespace kirav::common {

class OpenedArea {
 public:
  OpenedArea(xbase::WorkArea* area, xbase::Workspace& ws = xbase::workspace())
      : ws_(ws), area_(area) {}
  ~OpenedArea();
  OpenedArea(const OpenedArea&) = delete;
  OpenedArea& operator=(const OpenedArea&) = delete;

  explicit operator bool() const { return area_ != nullptr; }
  xbase::WorkArea* operator->() const { return area_; }
  xbase::WorkArea& operator*() const { return *area_; }
  xbase::WorkArea* get() const { return area_; }
  void close();

 private:
  xbase::Workspace& ws_;
  xbase::WorkArea* area_;
};

}  // namespace kirav::common
