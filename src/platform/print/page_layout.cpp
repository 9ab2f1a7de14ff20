#include "platform/print/page_layout.h"

#include <algorithm>
#include <cmath>

namespace kirav::print {
namespace {

// Whole cells that fit; the small slack keeps an exact fit from losing a cell to rounding.
int cellsIn(double length, double cell) {
  if (cell <= 0) return 1;
  return std::max(1, static_cast<int>(std::floor(length / cell + 1e-6)));
}

}  // namespace

int PageGeometry::columns() const { return cellsIn(pageWidth, charWidth); }
int PageGeometry::rows() const { return cellsIn(pageHeight, lineHeight); }

PageLayout layoutLines(const std::vector<int>& lineLengths, const PageGeometry& geometry) {
  const int columns = geometry.columns();
  const int rowsPerPage = geometry.rows();
  PageLayout layout;
  int slot = 0;  // running row number over all pages
  for (int line = 0; line < static_cast<int>(lineLengths.size()); ++line) {
    const int length = std::max(0, lineLengths[line]);
    int start = 0;
    do {
      Placement p;
      p.line = line;
      p.start = start;
      p.length = std::min(columns, length - start);
      p.page = slot / rowsPerPage;
      p.x = 0;
      p.y = (slot % rowsPerPage) * geometry.lineHeight;
      layout.rows.push_back(p);
      start += p.length;
      ++slot;
    } while (start < length);
  }
  layout.pages = std::max(1, (slot + rowsPerPage - 1) / rowsPerPage);
  return layout;
}

}  // namespace kirav::print
