/*
 * Closes the held work area through its workspace, either by close() or by the destructor, which
 * only reports a failure.
 */
#include "common/opened_area.h"

#include <cstdio>
#include <exception>

namespace kirav::common {

void OpenedArea::close() {
  xbase::WorkArea* area = area_;
  // The pointer is cleared before the call, so a close that throws is never tried again.
  area_ = nullptr;
  ws_.close(area);
}

OpenedArea::~OpenedArea() {
  if (!area_) return;
  try {
    close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kirav: closing a work area failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "kirav: closing a work area failed\n");
  }
}

}  // namespace kirav::common
