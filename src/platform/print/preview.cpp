/*
 * This file holds the three modal windows and the print hand-over. ETXTFILE2FASTREPORT reads the
 * file into a PrintJob and either goes straight to printWithDialog or runs a PreviewWindow. The
 * preview's buttons call printWithDialog and savePdfWithDialog on the same job. Every window
 * builds its dialog in build() and is shown through screen::current().run. A printer that refuses
 * the job, or a PDF that cannot be written, becomes a thrown Error.
 */
#include "platform/print/preview.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "platform/print/text_lines.h"
#include "platform/print/text_printer.h"
#include "platform/screen/guard.h"
#include "platform/screen/qt_screen.h"
#include "platform/xbase/error.h"

namespace kirav::print {
namespace {

QPushButton* addButton(QHBoxLayout* row, QDialog* dialog, const QString& caption,
                       const char* name) {
  auto* button = new QPushButton(caption, dialog);
  button->setObjectName(QLatin1String(name));
  // With this off, a focused button does not become the dialog's default and is not pressed by
  // Enter.
  button->setAutoDefault(false);
  row->addWidget(button);
  return button;
}

QString baseName(const std::string& file) {
  // completeBaseName drops only the last suffix, so "izvestaj.dec.txt" gives "izvestaj.dec".
  return QFileInfo(QFile::decodeName(file.c_str())).completeBaseName();
}

}  // namespace

QDialog* PrinterWindow::build(QWidget* parent) {
  auto* dialog = new QPrintDialog(&printer_, parent);
  dialog->setWindowTitle(title());
  return dialog;
}

QDialog* SavePdfWindow::build(QWidget* parent) {
  auto* dialog = new QFileDialog(parent, title());
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  // Replacing a file is asked through the screen, after the dialog.
  dialog->setOption(QFileDialog::DontConfirmOverwrite);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilter(QStringLiteral("PDF (*.pdf)"));
  dialog->setDefaultSuffix(QStringLiteral("pdf"));
  // The suggested full path preselects both the folder and the name.
  dialog->selectFile(suggested_);
  // Clearing on every build keeps a cancelled later run from reporting an earlier choice.
  chosen_.clear();
  // chosen_ is set from fileSelected only. When the dialog is cancelled without a selection, it
  // stays empty.
  QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                   [this](const QString& file) { chosen_ = file; });
  return dialog;
}

PreviewWindow::PreviewWindow(PrintJob job, QString title, QString pdfName)
    : job_(std::move(job)), title_(std::move(title)), pdfName_(std::move(pdfName)) {}

PreviewWindow::~PreviewWindow() = default;

QDialog* PreviewWindow::build(QWidget* parent) {
  // The printer is created in build and owned by the window, not the dialog. The preview widget
  // holds only a raw pointer to it and paints into it.
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  preparePrinter(*printer_, job_.orientation);

  auto* dialog = new QDialog(parent);
  dialog->setWindowTitle(screen::titleLine(title_));
  auto* preview = new QPrintPreviewWidget(printer_.get(), dialog);
  preview->setObjectName(QStringLiteral("preview"));
  QObject::connect(preview, &QPrintPreviewWidget::paintRequested, dialog,
                   guard([this](QPrinter* printer) { printLines(*printer, job_.lines, job_.font); }));

  auto* row = new QHBoxLayout;
  QObject::connect(addButton(row, dialog, QStringLiteral("Štampaj"), "stampaj"),
                   &QPushButton::clicked, dialog, guard([this] { printWithDialog(job_); }));
  QObject::connect(addButton(row, dialog, QStringLiteral("PDF"), "pdf"), &QPushButton::clicked,
                   dialog, guard([this] { savePdfWithDialog(job_, pdfName_); }));
  QObject::connect(addButton(row, dialog, QStringLiteral("+"), "uvecaj"), &QPushButton::clicked,
                   preview, [preview] { preview->zoomIn(); });
  QObject::connect(addButton(row, dialog, QStringLiteral("-"), "umanji"), &QPushButton::clicked,
                   preview, [preview] { preview->zoomOut(); });
  row->addStretch();
  QObject::connect(addButton(row, dialog, QStringLiteral("Izlaz"), "izlaz"),
                   &QPushButton::clicked, dialog, &QDialog::reject);

  auto* layout = new QVBoxLayout(dialog);
  layout->addLayout(row);
  layout->addWidget(preview, 1);

  QSize size(900, 1100);
  const QSize room = screen::windowRoom();
  // The width is capped at nine tenths of the available room and the height at all of it. A room
  // of 1280×800 gives 900×800.
  size = size.boundedTo(QSize(room.width() * 9 / 10, room.height()));
  dialog->resize(size);
  // Fitting after the resize makes the zoom match the final width.
  preview->fitToWidth();
  return dialog;
}

bool printWithDialog(const PrintJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  preparePrinter(printer, job.orientation);
  PrinterWindow window(printer);
  if (screen::current().run(window) != QDialog::Accepted) return false;
  // The dialog may change paper and orientation; the sheet stays whole, without margins.
  printer.setFullPage(true);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  // A false from printLines becomes an Error that names the printer.
  if (!printLines(printer, job.lines, job.font)) {
    throw Error(printer.printerName().toStdString(), "print", 0, "Štampač nije prihvatio štampu.");
  }
  return true;
}

bool savePdfWithDialog(const PrintJob& job, const QString& pdfName) {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // When no documents folder is known or it does not exist, the home folder is used.
  if (folder.isEmpty() || !QDir(folder).exists()) folder = QDir::homePath();
  SavePdfWindow window(QDir(folder).filePath(pdfName + QStringLiteral(".pdf")));
  // An accepted dialog with no file chosen counts as a cancel too.
  if (screen::current().run(window) != QDialog::Accepted || window.chosen().isEmpty()) {
    return false;
  }
  const QString file = window.chosen();
  // Replacing a file is confirmed here because the dialog's own confirmation is turned off.
  // Declining returns false, like a cancel.
  if (QFileInfo::exists(file) &&
      !screen::current().question(QStringLiteral("Fajl već postoji:;%1;Zameniti ga?").arg(file),
                                  window.title())) {
    return false;
  }
  // encodeName gives the name's bytes in the file-system encoding, since writePdf takes a
  // std::string path.
  const std::string path = QFile::encodeName(file).toStdString();
  if (!writePdf(path, job.lines, job.font, job.orientation)) {
    throw Error(path, "write", 0, "PDF fajl nije upisan.");
  }
  return true;
}

void ETXTFILE2FASTREPORT(const std::string& file, const QString& title, int preview,
                         const QString& fontName, double fontSize, const QString& orientation) {
  PrintJob job{readTextLines(file), textFont(fontName, fontSize), orientationOf(orientation)};
  // Any value other than 0 shows the preview.
  if (preview == 0) {
    // A cancelled print dialog ends the call with no message.
    printWithDialog(job);
    return;
  }
  const QString name = QFileInfo(QFile::decodeName(file.c_str())).fileName();
  // The window title falls back to the full file name with its extension. The suggested PDF name
  // is the name without its last suffix.
  PreviewWindow window(std::move(job), title.isEmpty() ? name : title, baseName(file));
  screen::current().run(window);
}

void EWINDOS_STAMPA(const std::string& file) {
  // The font is fixed at Consolas 9 pt and the sheet at portrait, with no preview.
  printWithDialog(PrintJob{readTextLines(file), textFont(QStringLiteral("Consolas"), 9),
                           QPageLayout::Portrait});
}

}  // namespace kirav::print
