#pragma once
// Where each line of a text report stands on the printed pages: a fixed-pitch grid over the
// whole sheet (no added header or margin), one row per line, top to bottom, page after page.
// A line wider than the sheet goes on in the next rows, so nothing of it is lost on paper.
// Plain arithmetic over device units, so the preview, the printer and the PDF share it.
#include <vector>

namespace kirav::print {

struct PageGeometry {
  double pageWidth = 0;   // the sheet, in device units
  double pageHeight = 0;
  double charWidth = 0;   // advance of one character of the fixed-pitch font
  double lineHeight = 0;  // distance from one row to the next

  int columns() const;  // characters in a row, at least 1
  int rows() const;     // rows on a page, at least 1
};

// One row on a page: characters [start, start + length) of line `line`, its top-left corner at
// (x, y) on page `page` (0-based).
struct Placement {
  int line = 0;
  int start = 0;
  int length = 0;
  int page = 0;
  double x = 0;
  double y = 0;
};

struct PageLayout {
  std::vector<Placement> rows;  // in reading order
  int pages = 1;                // an empty text still prints one (blank) page
};

// lineLengths: the number of characters of each line.
PageLayout layoutLines(const std::vector<int>& lineLengths, const PageGeometry& geometry);

}  // namespace kirav::print
