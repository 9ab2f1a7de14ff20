// The print preview and the hand-over to printers and PDF, driven through the scripted screen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>

#include "platform/print/preview.h"
#include "platform/xbase/error.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::print {
namespace {

using screen::PrintChoice;

// Drives the print preview, the save and print dialogs that ETXTFILE2FASTREPORT and EWINDOS_STAMPA
// open, by queuing drivers and answers on the scripted screen, each used in order when a dialog is
// shown. pdfText reads each written PDF back through pdftotext, where a form feed ends each page,
// so pages can be counted and lines found. reportBytes builds the report file, click presses a
// button found by object name, and saveAs picks a file in the save dialog. The last test checks
// that a missing file throws an Error naming it without opening any window.
QString pdfText(const std::string& pdf) {
  QProcess process;
  process.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(30000));
  return QString::fromUtf8(process.readAllStandardOutput());
}

// 100 lines: two pages of 82 rows.
std::string reportBytes() {
  std::string bytes;
  // Each line is preceded by CR LF, as in report files, and ends with the two bytes the checks
  // below read back as "Šž".
  for (int i = 1; i <= 100; ++i) bytes += "\r\n  Red " + std::to_string(i) + " \x8a\x9e";
  return bytes;
}

void click(QDialog& dialog, const char* name) {
  // The button is found by its object name, and ASSERT here returns only from click, so a missing
  // button fails without clicking.
  auto* button = dialog.findChild<QPushButton*>(QLatin1String(name));
  ASSERT_NE(button, nullptr) << name;
  button->click();
}

test::ScriptedScreen::Driver saveAs(const std::string& path) {
  // path is captured by value because the driver runs later, after saveAs has returned.
  return [path](QDialog& dialog) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    ASSERT_NE(files, nullptr);
    files->selectFile(QString::fromStdString(path));
    dialog.accept();  // QDialog::accept is virtual: the file dialog takes its file
  };
}

TEST(PrintPreview, ShowsThePagesAndSavesPdfAskingBeforeReplacing) {
  test::TempDir dir;
  const std::string file = dir.file("izvestaj.txt");
  const std::string pdf = dir.file("izlaz.pdf");
  test::writeBytes(file, reportBytes());
  test::writeBytes(pdf, "old");

  test::ScriptedScreen screen;
  int pages = 0;
  screen
      .drive([&](QDialog& preview) {
        auto* pagesWidget = preview.findChild<QPrintPreviewWidget*>(QStringLiteral("preview"));
        ASSERT_NE(pagesWidget, nullptr);
        // updatePreview builds the pages before pageCount is read.
        pagesWidget->updatePreview();
        pages = pagesWidget->pageCount();
        click(preview, "pdf");  // the file exists: "no" keeps it
        EXPECT_EQ(test::readBytes(pdf), "old");
        click(preview, "pdf");      // "yes" replaces it
        click(preview, "stampaj");  // the print dialog, cancelled
        click(preview, "izlaz");
      })
      .drive(saveAs(pdf))
      .no()
      .drive(saveAs(pdf))
      .yes();  // the print dialog has no answer: it is closed as cancelled
  // Preview 1 opens the preview window, recorded as "window:preview".
  ETXTFILE2FASTREPORT(file, QString(), 1, QStringLiteral("Consolas"), 9, QStringLiteral("P"));

  EXPECT_EQ(pages, 2);
  EXPECT_EQ(screen.kinds(), QStringLiteral("window:preview window:save question window:save "
                                           "question window:printer"));
  // The window title is the file name without its folder.
  EXPECT_EQ(screen.calls()[0].title, QStringLiteral("izvestaj.txt"));
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Red 1 Šž"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Red 100 Šž")));
  // Two form feeds mean two pages, and the "old" bytes were replaced by the second save.
  EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
  // Every queued driver and answer was used.
  EXPECT_TRUE(screen.scriptDone());
}

// Preview 0 and the editor's print go straight to the system's print dialog; accepting it
// on "print to file" puts the pages there.
TEST(PrintPreview, PrintDialogPrintsOnTheChosenPrinter) {
  test::TempDir dir;
  const std::string file = dir.file("beleske.txt");
  test::writeBytes(file, reportBytes());
  for (int preview : {0, -1}) {  // -1: EWINDOS_STAMPA
    // preview + 1 names the outputs "stampa1.pdf" and "stampa0.pdf", so the two runs don't share a
    // file.
    const std::string out = dir.file("stampa" + std::to_string(preview + 1) + ".pdf");
    test::ScriptedScreen screen;
    screen.drive([&](QDialog& dialog) {
      auto* print = qobject_cast<QPrintDialog*>(&dialog);
      ASSERT_NE(print, nullptr);
      auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers"));
      ASSERT_NE(printers, nullptr);
      printers->setCurrentIndex(printers->count() - 1);  // "Print to File (PDF)"
      auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
      ASSERT_NE(name, nullptr);
      name->setText(QString::fromStdString(out));
      dialog.accept();
    });
    if (preview == 0) {
      ETXTFILE2FASTREPORT(file, QString(), 0, QStringLiteral("Consolas"), 9, QStringLiteral("P"));
    } else {
      EWINDOS_STAMPA(file);
    }
    // Only the print dialog is shown, with no preview window.
    EXPECT_EQ(screen.kinds(), QStringLiteral("window:printer"));
    const QString text = pdfText(out);
    EXPECT_TRUE(text.contains(QStringLiteral("Red 100 Šž"))) << preview;
    EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
  }
}

TEST(PrintPreview, UnreadableFileThrowsNamingIt) {
  test::ScriptedScreen screen;
  const std::string missing = "/nonexistent/izvestaj.txt";
  try {
    // The file cannot be read, so an Error carrying its path is thrown before any window opens,
    // which leaves kinds empty.
    ETXTFILE2FASTREPORT(missing, QString(), 1, QStringLiteral("Consolas"), 9, QStringLiteral("P"));
    FAIL() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), missing);
  }
  EXPECT_EQ(screen.kinds(), QString());
}

}  // namespace
}  // namespace kirav::print
