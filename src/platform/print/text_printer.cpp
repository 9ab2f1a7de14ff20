/*
 * Paints text lines onto a QPrinter. preparePrinter sets A4 with no margins, geometryFor measures
 * the font's cell against that printer's sheet, layoutLines places each line, and printLines walks
 * the placements, starting pages as it goes. writePdf chains these for a PDF file. preparePrinter
 * must run before geometryFor, since the sheet size is read from the printer's page layout.
 */
#include "platform/print/text_printer.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <vector>

#include "platform/print/text_lines.h"
#include "platform/screen/fonts.h"

namespace kirav::print {

QFont textFont(const QString& family, double pointSize) {
  // The substitutions must exist before QFont resolves the family, so that "Consolas" can fall
  // back to Liberation Mono.
  screen::installFontSubstitutions();
  QFont font(family);
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  font.setPointSizeF(pointSize);
  return font;
}

QPageLayout::Orientation orientationOf(const QString& code) {
  return code.trimmed().compare(QLatin1String("L"), Qt::CaseInsensitive) == 0
             ? QPageLayout::Landscape
             : QPageLayout::Portrait;
}

void preparePrinter(QPrinter& printer, QPageLayout::Orientation orientation) {
  printer.setFullPage(true);
  printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(0, 0, 0, 0),
                                    QPageLayout::Point, QMarginsF(0, 0, 0, 0)));
}

PageGeometry geometryFor(QPrinter& printer, const QFont& font) {
  QFontMetricsF metrics(font, &printer);
  QRectF sheet = printer.pageLayout().fullRectPixels(printer.resolution());
  PageGeometry g;
  g.pageWidth = sheet.width();
  g.pageHeight = sheet.height();
  // The advance of 'M' is taken as the column width of the fixed-pitch grid.
  g.charWidth = metrics.horizontalAdvance(QLatin1Char('M'));
  g.lineHeight = metrics.lineSpacing();
  return g;
}

bool printLines(QPrinter& printer, const QStringList& lines, const QFont& font) {
  std::vector<int> lengths;
  QStringList expanded;
  lengths.reserve(lines.size());
  for (const QString& line : lines) {
    expanded << expandTabs(line);
    lengths.push_back(static_cast<int>(expanded.back().size()));
  }
  const PageGeometry geometry = geometryFor(printer, font);
  // Layout works on lengths after tab expansion, so its columns match the strings actually
  // painted.
  const PageLayout layout = layoutLines(lengths, geometry);

  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.setFont(font);
  // drawText places text by its baseline, so each row's top y is moved down by the ascent.
  const double ascent = QFontMetricsF(font, &printer).ascent();
  int page = 0;
  for (const Placement& row : layout.rows) {
    // newPage is issued once per page step, so a row placed pages ahead first brings the painter
    // to its page, leaving the pages between empty.
    while (page < row.page) {
      printer.newPage();
      ++page;
    }
    // Empty rows only take up their place; nothing is drawn for them.
    if (row.length > 0) {
      painter.drawText(QPointF(row.x, row.y + ascent), expanded[row.line].mid(row.start, row.length));
    }
  }
  return painter.end();
}

bool writePdf(const std::string& path, const QStringList& lines, const QFont& font,
              QPageLayout::Orientation orientation) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QFile::decodeName(path.c_str()));
  preparePrinter(printer, orientation);
  return printLines(printer, lines, font);
}

}  // namespace kirav::print
