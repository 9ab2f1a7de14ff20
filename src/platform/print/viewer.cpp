/*
 * Opens read-only text viewers. Each entry point reads the file into lines, fills ViewerOptions
 * and runs a TextViewerWindow modally through screen::current(). build makes the dialog: a
 * non-wrapping read-only QPlainTextEdit holding the whole text and an "Izlaz" button that rejects
 * it, sized to the asked columns and rows but never beyond the screen's room.
 */
#include "platform/print/viewer.h"

#include <QDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/print/text_lines.h"
#include "platform/print/text_printer.h"
#include "platform/screen/qt_screen.h"

namespace kirav::print {
namespace {

const char* const kViewerFace = "Consolas";
constexpr double kViewerPoints = 10;

QString fileTitle(const std::string& file) {
  return QFileInfo(QFile::decodeName(file.c_str())).fileName();
}

int longestLine(const QStringList& lines) {
  qsizetype longest = 0;
  // Measured after tab expansion, since one tab can take up to eight columns.
  for (const QString& line : lines) longest = std::max(longest, expandTabs(line).size());
  return static_cast<int>(longest);
}

// A report's viewer: the report's width, or its widest line when that is wider (the account
// statement's table lines are one column wider than its width), so that no line is cut.
ViewerOptions reportViewer(const std::string& file, const QStringList& lines, int width) {
  ViewerOptions options;
  options.title = options.shortTitle = fileTitle(file);
  options.font = textFont(QString::fromLatin1(kViewerFace), kViewerPoints);
  // At least one column, even for an empty file and a zero width.
  options.columns = std::max({1, width, longestLine(lines)});
  return options;
}

void show(const QStringList& lines, const ViewerOptions& options) {
  TextViewerWindow window(lines, options);
  screen::current().run(window);
}

}  // namespace

TextViewerWindow::TextViewerWindow(QStringList lines, ViewerOptions options)
    : lines_(std::move(lines)), options_(std::move(options)) {}

QDialog* TextViewerWindow::build(QWidget* parent) {
  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle(screen::titleLine(options_.title));
  dialog->setWindowIconText(screen::titleLine(options_.shortTitle));

  auto* text = new QPlainTextEdit(dialog);
  text->setObjectName(QStringLiteral("text"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(options_.font);
  QFontMetricsF metrics(options_.font);
  // Tab stops of eight blanks match expandTabs, so the width found by longestLine fits the tabbed
  // text as shown.
  text->setTabStopDistance(8 * metrics.horizontalAdvance(QLatin1Char(' ')));
  text->setPlainText(lines_.join(QLatin1Char('\n')));

  auto* close = new QPushButton(QStringLiteral("Izlaz"), dialog);
  close->setObjectName(QStringLiteral("izlaz"));
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(text);
  layout->addLayout(buttons);

  // The text area shows the asked columns whole: the text's margins on both sides, the
  // cursor, the frame and the vertical scroll bar beside them.
  const double margins = 2 * (text->document()->documentMargin() + text->frameWidth()) + 1;
  const int bar = text->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // Columns times the 'M' advance plus the margins, rounded up, then the bar: 80 columns of 8 px
  // with margins of 11 give 651, plus the bar extent.
  const int width =
      static_cast<int>(std::ceil(options_.columns * metrics.horizontalAdvance(QLatin1Char('M')) +
                                 margins)) + bar;
  // The height takes the same margins and bar, e.g. 30 rows of 15 px give 450 + 11, rounded up,
  // plus the bar.
  const int height =
      static_cast<int>(std::ceil(options_.rows * metrics.lineSpacing() + margins)) + bar;

  // A window larger than the screen's room is cut to it; the scroll bars reach the rest.
  const QMargins around = layout->contentsMargins();
  // The text area's room is the screen's room less the layout's margins, its spacing and the
  // button row's height.
  const QSize room = screen::windowRoom() -
                     QSize(around.left() + around.right(),
                           around.top() + around.bottom() + layout->spacing() +
                               close->sizeHint().height());
  // boundedTo cuts each dimension on its own, so a wide but short report keeps its full height.
  text->setMinimumSize(QSize(width, height).boundedTo(room));
  dialog->adjustSize();
  // Maximising comes after adjustSize, so it overrides the computed size.
  if (options_.full) dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
  text->setFocus();
  return dialog;
}

void NO2(const std::string& file, int width, int height) {
  const QStringList lines = readTextLines(file);
  ViewerOptions options = reportViewer(file, lines, width);
  // A height of 0 or less keeps the default of 30 rows.
  if (height > 0) options.rows = height;
  show(lines, options);
}

void NOTEPAD2(const std::string& file, const QString& mode, int width) {
  const QStringList lines = readTextLines(file);
  ViewerOptions options = reportViewer(file, lines, width);
  // Case and surrounding blanks are ignored; any other mode opens at normal size.
  options.full = mode.trimmed().compare(QLatin1String("FULL"), Qt::CaseInsensitive) == 0;
  show(lines, options);
}

void C_EDIT(const std::string& file, const QString& title, const QString& shortTitle,
            const QFont& font) {
  const QStringList lines = readTextLines(file);
  ViewerOptions options;
  options.title = title;
  options.shortTitle = shortTitle;
  options.font = font;
  // The help text is as wide as its longest line, but no narrower than 40 and no wider than 120
  // columns.
  options.columns = std::clamp(longestLine(lines), 40, 120);
  show(lines, options);
}

void LISTAJ(const std::string& file) {
  const QStringList lines = readTextLines(file);
  // 40 is only a floor; a wider line widens the viewer.
  show(lines, reportViewer(file, lines, 40));
}

}  // namespace kirav::print
