// The page grid, the line layout and the reading of text files for viewers and printing.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QPrinter>

#include "platform/print/page_layout.h"
#include "platform/print/text_lines.h"
#include "platform/print/text_printer.h"

namespace kirav::print {
namespace {

TEST(PrintLayout, GridCountsWholeCellsOnly) {
  struct Case {
    PageGeometry g;
    int columns, rows;
  } cases[] = {
      {{100, 50, 10, 10}, 10, 5},     // exact fit keeps the last cell
      {{109.9, 59.9, 10, 10}, 10, 5}, // a part cell is no cell
      {{5, 5, 10, 10}, 1, 1},         // never below one
      {{300, 300, 0, 0}, 1, 1},       // no font metrics: one cell, no division by zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.g.columns(), c.columns) << c.g.pageWidth;
    EXPECT_EQ(c.g.rows(), c.rows) << c.g.pageHeight;
  }
}

TEST(PrintLayout, LinesFillPagesTopToBottom) {
  const PageGeometry g{40, 30, 2, 10};  // 20 columns, 3 rows per page
  const PageLayout layout = layoutLines({0, 5, 20, 1, 3, 0, 2}, g);
  ASSERT_EQ(layout.rows.size(), 7u);
  EXPECT_EQ(layout.pages, 3);
  struct Want {
    int line, start, length, page;
    double y;
  } want[] = {{0, 0, 0, 0, 0},  {1, 0, 5, 0, 10}, {2, 0, 20, 0, 20}, {3, 0, 1, 1, 0},
              {4, 0, 3, 1, 10}, {5, 0, 0, 1, 20}, {6, 0, 2, 2, 0}};
  for (size_t i = 0; i < 7; ++i) {
    const Placement& p = layout.rows[i];
    EXPECT_EQ(p.line, want[i].line) << i;
    EXPECT_EQ(p.start, want[i].start) << i;
    EXPECT_EQ(p.length, want[i].length) << i;
    EXPECT_EQ(p.page, want[i].page) << i;
    EXPECT_DOUBLE_EQ(p.x, 0) << i;
    EXPECT_DOUBLE_EQ(p.y, want[i].y) << i;
  }
}

TEST(PrintLayout, LongLineGoesOnInTheNextRowsAcrossAPage) {
  const PageGeometry g{20, 20, 2, 10};  // 10 columns, 2 rows per page
  const PageLayout layout = layoutLines({4, 25}, g);
  ASSERT_EQ(layout.rows.size(), 4u);
  EXPECT_EQ(layout.pages, 2);
  const Placement& a = layout.rows[1];
  const Placement& b = layout.rows[2];
  const Placement& c = layout.rows[3];
  EXPECT_EQ(a.line, 1);
  EXPECT_EQ(a.start, 0);
  EXPECT_EQ(a.length, 10);
  EXPECT_EQ(a.page, 0);
  EXPECT_EQ(b.start, 10);
  EXPECT_EQ(b.length, 10);
  EXPECT_EQ(b.page, 1);
  EXPECT_DOUBLE_EQ(b.y, 0);
  EXPECT_EQ(c.start, 20);
  EXPECT_EQ(c.length, 5);
  EXPECT_EQ(c.page, 1);
  EXPECT_DOUBLE_EQ(c.y, 10);
}

TEST(PrintLayout, EmptyTextIsOneBlankPage) {
  const PageLayout layout = layoutLines({}, PageGeometry{100, 100, 1, 1});
  EXPECT_TRUE(layout.rows.empty());
  EXPECT_EQ(layout.pages, 1);
}

// The report font on an A4 sheet: Liberation Mono stands in for "Consolas", 9 points gives
// 110 columns (5.4 pt per character on 595 pt) and 82 rows (10.2 pt per row on 842 pt).
TEST(PrintLayout, NinePointMonospaceOnA4) {
  const QFont font = textFont(QStringLiteral("Consolas"), 9);
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Mono"));
  for (auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    preparePrinter(printer, orientation);
    const PageGeometry g = geometryFor(printer, font);
    const double dpi = printer.resolution();
    EXPECT_NEAR(g.charWidth * 72 / dpi, 5.4, 0.05);
    EXPECT_NEAR(g.lineHeight * 72 / dpi, 10.2, 0.15);
    if (orientation == QPageLayout::Portrait) {
      EXPECT_NEAR(g.pageWidth * 72 / dpi, 595.3, 1);
      EXPECT_EQ(g.columns(), 110);
      EXPECT_EQ(g.rows(), 82);
    } else {
      EXPECT_EQ(g.columns(), 155);
      EXPECT_EQ(g.rows(), 58);
    }
  }
}

TEST(PrintText, SplitsCp1250Lines) {
  struct Case {
    std::string bytes;
    QStringList lines;
  } cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"\r\nA\r\n  B", {"", "A", "  B"}},  // a report file: CR LF before each line
      {"a\r\nb\r\n", {"a", "b"}},          // a line end closes its line
      {"a\r\n\r\n\r\n", {"a", "", ""}},
      {"a\nb", {"a", "b"}},
      {"\x8a\x8e\xc8\xc6\xd0 \x9a\x9e\xe8\xe6\xf0",
       {QString::fromUtf8("ŠŽČĆĐ šžčćđ")}},
  };
  for (const Case& c : cases) EXPECT_EQ(splitTextLines(c.bytes), c.lines) << c.bytes;
}

TEST(PrintText, TabsGoToStopsOfEight) {
  EXPECT_EQ(expandTabs("a\tb"), QString("a       b"));
  EXPECT_EQ(expandTabs("12345678\tx"), QString("12345678        x"));
  EXPECT_EQ(expandTabs("none"), QString("none"));
}

}  // namespace
}  // namespace kirav::print
