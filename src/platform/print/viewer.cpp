#include "platform/print/viewer.h"

#include <QDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/print/text_lines.h"
#include "platform/print/text_printer.h"

namespace kirav::print {
namespace {

const char* const kViewerFace = "Consolas";
constexpr double kViewerPoints = 10;

QString fileTitle(const std::string& file) {
  return QFileInfo(QFile::decodeName(file.c_str())).fileName();
}

int longestLine(const QStringList& lines) {
  qsizetype longest = 0;
  for (const QString& line : lines) longest = std::max(longest, expandTabs(line).size());
  return static_cast<int>(longest);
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
  dialog->setWindowTitle(options_.title);
  dialog->setWindowIconText(options_.shortTitle);

  auto* text = new QPlainTextEdit(dialog);
  text->setObjectName(QStringLiteral("text"));
  text->setReadOnly(true);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setFont(options_.font);
  QFontMetricsF metrics(options_.font);
  text->setTabStopDistance(8 * metrics.horizontalAdvance(QLatin1Char(' ')));
  text->setPlainText(lines_.join(QLatin1Char('\n')));

  // The text area holds the asked columns and rows beside its frame and scroll bar.
  const double margin = 2 * (text->document()->documentMargin() + text->frameWidth());
  const int width = static_cast<int>(std::ceil(options_.columns * metrics.horizontalAdvance(
                                                   QLatin1Char('M')) + margin)) +
                    text->verticalScrollBar()->sizeHint().width();
  const int height = static_cast<int>(std::ceil(options_.rows * metrics.lineSpacing() + margin)) +
                     text->horizontalScrollBar()->sizeHint().height();

  auto* close = new QPushButton(QStringLiteral("Izlaz"), dialog);
  close->setObjectName(QStringLiteral("izlaz"));
  QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(dialog);
  layout->addWidget(text);
  layout->addLayout(buttons);

  // A window wider or higher than the screen is cut to it; the scroll bars reach the rest.
  QSize size(width, height);
  if (QScreen* where = QGuiApplication::primaryScreen()) {
    const QSize room = where->availableGeometry().size();
    size = size.boundedTo(QSize(room.width() * 9 / 10, room.height() * 8 / 10));
  }
  text->setMinimumSize(size);
  dialog->adjustSize();
  if (options_.full) dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
  text->setFocus();
  return dialog;
}

void NO2(const std::string& file, int width, int height) {
  ViewerOptions options;
  options.title = options.shortTitle = fileTitle(file);
  options.font = textFont(QString::fromLatin1(kViewerFace), kViewerPoints);
  options.columns = std::max(1, width);
  if (height > 0) options.rows = height;
  show(readTextLines(file), options);
}

void NOTEPAD2(const std::string& file, const QString& mode, int width) {
  ViewerOptions options;
  options.title = options.shortTitle = fileTitle(file);
  options.font = textFont(QString::fromLatin1(kViewerFace), kViewerPoints);
  options.columns = std::max(1, width);
  options.full = mode.trimmed().compare(QLatin1String("FULL"), Qt::CaseInsensitive) == 0;
  show(readTextLines(file), options);
}

void C_EDIT(const std::string& file, const QString& title, const QString& shortTitle,
            const QFont& font) {
  const QStringList lines = readTextLines(file);
  ViewerOptions options;
  options.title = title;
  options.shortTitle = shortTitle;
  options.font = font;
  options.columns = std::clamp(longestLine(lines), 40, 120);
  show(lines, options);
}

void LISTAJ(const std::string& file) {
  const QStringList lines = readTextLines(file);
  ViewerOptions options;
  options.title = options.shortTitle = fileTitle(file);
  options.font = textFont(QString::fromLatin1(kViewerFace), kViewerPoints);
  options.columns = std::clamp(longestLine(lines), 40, 120);
  show(lines, options);
}

}  // namespace kirav::print
