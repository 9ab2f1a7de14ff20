#pragma once
// Text reports on paper and in PDF: the lines painted with QPainter onto a QPrinter (a system
// printer, the preview's printer or a PDF file) in a fixed-pitch font, A4, the whole sheet used,
// each line where layoutLines puts it.
#include <QFont>
#include <QPageLayout>
#include <QStringList>
#include <string>

#include "platform/print/page_layout.h"

class QPrinter;
class QPaintDevice;

namespace kirav::print {

// The fixed-pitch face by the name the program uses ("Consolas", shown as Liberation Mono).
QFont textFont(const QString& family, double pointSize);

// "P" portrait, "L" landscape (anything else portrait).
QPageLayout::Orientation orientationOf(const QString& code);

// A4 in the given orientation, no margins, the whole sheet as the painting area.
void preparePrinter(QPrinter& printer, QPageLayout::Orientation orientation);

// The grid of the font over the printer's sheet, in the printer's device units.
PageGeometry geometryFor(QPrinter& printer, const QFont& font);

// Paints every line; false when the printer refused to start (no page was painted).
bool printLines(QPrinter& printer, const QStringList& lines, const QFont& font);

// Writes the lines as a PDF file; false when the file could not be written.
bool writePdf(const std::string& path, const QStringList& lines, const QFont& font,
              QPageLayout::Orientation orientation);

}  // namespace kirav::print
