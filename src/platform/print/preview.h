#pragma once
// The print preview of a text file and the hand-over to the printers, in place of a report
// engine: the lines in a fixed-pitch font on A4, laid out by layoutLines, printed through the
// system's print dialog or saved as PDF. Every window goes through the screen seam.
#include <QFont>
#include <QPageLayout>
#include <QStringList>
#include <memory>
#include <string>

#include "platform/screen/screen.h"

class QPrinter;

namespace kirav::print {

// What is printed: the lines, their font and the sheet's orientation.
struct PrintJob {
  QStringList lines;
  QFont font;
  QPageLayout::Orientation orientation = QPageLayout::Portrait;
};

// The system's print dialog over a printer; accepting it configures the printer.
class PrinterWindow : public screen::ModalWindow {
 public:
  explicit PrinterWindow(QPrinter& printer) : printer_(printer) {}
  QString kind() const override { return QStringLiteral("printer"); }
  QString title() const override { return QStringLiteral("Štampa"); }
  QDialog* build(QWidget* parent) override;

 private:
  QPrinter& printer_;
};

// Asks where to save a PDF file (object name of the dialog's file box as Qt gives it).
class SavePdfWindow : public screen::ModalWindow {
 public:
  explicit SavePdfWindow(QString suggested) : suggested_(std::move(suggested)) {}
  QString kind() const override { return QStringLiteral("save"); }
  QString title() const override { return QStringLiteral("Snimi PDF"); }
  QDialog* build(QWidget* parent) override;
  // The file the user chose; empty when the dialog was cancelled.
  const QString& chosen() const { return chosen_; }

 private:
  QString suggested_;
  QString chosen_;
};

class PreviewWindow : public screen::ModalWindow {
 public:
  PreviewWindow(PrintJob job, QString title, QString pdfName);
  ~PreviewWindow() override;
  QString kind() const override { return QStringLiteral("preview"); }
  QString title() const override { return title_; }
  // Object names: "preview" (the pages), "stampaj" (print), "pdf" (save as PDF), "uvecaj",
  // "umanji" (zoom), "izlaz" (close).
  QDialog* build(QWidget* parent) override;

 private:
  PrintJob job_;
  QString title_;
  QString pdfName_;
  std::unique_ptr<QPrinter> printer_;
};

// Runs the system's print dialog and prints the job on the chosen printer; false when the user
// cancelled. A printer that refuses the job throws kirav::Error.
bool printWithDialog(const PrintJob& job);
// Asks for a PDF file name (suggested: pdfName in the documents folder) and writes the job
// there; false when the user cancelled or declined to replace a file. A file that cannot be
// written throws kirav::Error naming it.
bool savePdfWithDialog(const PrintJob& job, const QString& pdfName);

// The hand-over of a text report: preview 1 shows the preview, 0 goes straight to the print
// dialog. `title` names the preview window (empty: the file's name); font and orientation
// ("P", "L") as the report asks. A file that cannot be read throws kirav::Error naming it.
void ETXTFILE2FASTREPORT(const std::string& file, const QString& title, int preview,
                         const QString& fontName, double fontSize, const QString& orientation);
// Prints a text file through the system's print dialog.
void EWINDOS_STAMPA(const std::string& file);

}  // namespace kirav::print
