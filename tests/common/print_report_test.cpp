// The text report print path: the report file's bytes, its failures, and the print-choice loop.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>

#include "common/report_file.h"
#include "common/report_offer.h"
#include "platform/xbase/sysio.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::common {
namespace {

using screen::PrintChoice;

// Each line is preceded by CR LF, with none after the last, and is indented by the margin and
// written in CP1250. For example, margin 8 and the line " " give "\r\n" followed by 9 blanks.
TEST(PrintReport, FileHoldsCrLfMarginAndCp1250Text) {
  test::TempDir dir;
  const std::string file = dir.file("r.txt");
  struct Case {
    int margin;
    QStringList lines;
    std::string bytes;
  } cases[] = {
      {0, {}, ""},
      {0, {"A", "", "  RAČUN"}, "\r\nA\r\n\r\n  RA\xc8UN"},
      {8, {"LISTA DUŽNIKA", " "}, "\r\n        LISTA DU\x8eNIKA\r\n         "},
      {8, {"ŠĐČĆŽ šđčćž"}, "\r\n        \x8a\xd0\xc8\xc6\x8e \x9a\xf0\xe8\xe6\x9e"},
  };
  // The 200 bytes of 'x' written first must be gone afterwards, which shows the file was
  // rewritten, not appended to.
  for (const Case& c : cases) {
    // A file of that name loses its content: the report never appends.
    test::writeBytes(file, std::string(200, 'x'));
    test::ScriptedScreen screen;
    ReportFile report(file, c.margin);
    for (const QString& line : c.lines) report.line(line);
    EXPECT_TRUE(report.end());
    EXPECT_EQ(test::readBytes(file), c.bytes) << c.margin;
    // A complete write shows nothing on the screen.
    EXPECT_EQ(screen.kinds(), QString());
  }
}

TEST(PrintReport, LongReportIsWrittenWhole) {
  test::TempDir dir;
  const std::string file = dir.file("r.txt");
  test::ScriptedScreen screen;
  ReportFile report(file, 0);
  std::string want;
  // 5000 numbered lines make a file large enough that any lost or reordered piece would show in
  // the byte comparison.
  for (int i = 0; i < 5000; ++i) {
    const QString line = QStringLiteral("%1 ").arg(i) + QString(60, QLatin1Char('-'));
    report.line(line);
    want += "\r\n" + line.toStdString();
  }
  EXPECT_TRUE(report.end());
  EXPECT_EQ(test::readBytes(file), want);
}

// A report that could not be written whole is an error box naming the file, never a report
// offered as if complete.
TEST(PrintReport, FailedWriteIsAnErrorBox) {
  // `skip` is the number of matching operations let through before the failure, so with 1 the
  // failure lands on a write after the first. The 3000 lines of 40 make more than one write
  // happen.
  struct Case {
    const char* name;
    faults::Op op;
    int skip;
  } cases[] = {{"open", faults::Op::Open, 0}, {"first write", faults::Op::Write, 0},
               {"later write", faults::Op::Write, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string file = dir.file("izvestaj.txt");
    test::ScriptedScreen screen;
    faults::failOn(c.op, "izvestaj.txt", ENOSPC, -1, c.skip);
    ReportFile report(file, 0);
    for (int i = 0; i < 3000; ++i) report.line(QString(40, QLatin1Char('x')));
    const bool complete = report.end();
    faults::clear();
    EXPECT_FALSE(complete);
    ASSERT_EQ(screen.kinds(), QStringLiteral("error"));
    EXPECT_TRUE(screen.calls()[0].text.contains(QString::fromStdString(file)));
    EXPECT_EQ(screen.calls()[0].title, QStringLiteral("STOP"));
  }
}

// A value chooses the screen only when it begins with uppercase "NE". A leading blank, lowercase,
// a lone "N" or an empty value do not.
TEST(PrintReport, ScreenChoiceIsAValueBeginningWithNe) {
  for (const char* s : {"NE", "NE ", "NEKAKO"}) EXPECT_TRUE(choosesScreen(s)) << s;
  for (const char* s : {"", "DA", "N", " NE", "ne"}) EXPECT_FALSE(choosesScreen(s)) << s;
}

struct Shown {
  QString viewerText;
  bool maximised = false;
  int previewPages = 0;
};

// Reads the viewer's text widget and whether the window is maximised, then clicks "izlaz" so the
// print-choice loop continues.
test::ScriptedScreen::Driver readViewer(Shown* shown) {
  return [shown](QDialog& dialog) {
    shown->viewerText = dialog.findChild<QPlainTextEdit*>(QStringLiteral("text"))->toPlainText();
    shown->maximised = dialog.windowState() & Qt::WindowMaximized;
    dialog.findChild<QPushButton*>(QStringLiteral("izlaz"))->click();
  };
}

test::ScriptedScreen::Driver readPreview(Shown* shown) {
  return [shown](QDialog& dialog) {
    auto* pages = dialog.findChild<QPrintPreviewWidget*>(QStringLiteral("preview"));
    // The preview is laid out first so that `pageCount` reflects the file.
    pages->updatePreview();
    shown->previewPages = pages->pageCount();
    dialog.findChild<QPushButton*>(QStringLiteral("izlaz"))->click();
  };
}

// A written report of 100 lines (two printed pages) with the debtor list's margin.
std::string writeReport(const test::TempDir& dir) {
  const std::string file = dir.file("lista.txt");
  ReportFile report(file, 8);
  for (int i = 1; i <= 100; ++i) report.line(QStringLiteral("DUŽNIK %1").arg(i));
  EXPECT_TRUE(report.end());
  return file;
}

TEST(PrintReport, LoopViewsPrintsAndViewsAgainUntilClosed) {
  test::TempDir dir;
  test::ScriptedScreen screen;
  const std::string file = writeReport(dir);
  const std::string bytes = test::readBytes(file);
  Shown first, second;
  // Each `choose` answers one print choice and each `drive` handles the window that choice opens:
  // view, print, view again, then close.
  screen.choose(PrintChoice::View)
      .drive(readViewer(&first))
      .choose(PrintChoice::Print)
      .drive(readPreview(&first))
      .choose(PrintChoice::View)
      .drive(readViewer(&second))
      .choose(PrintChoice::Close);
  // The no2(73) viewer opens its window unmaximised.
  offerReport(file, QStringLiteral("LISTA DUŽNIKA"), ReportViewer::no2(73));

  EXPECT_EQ(screen.kinds(), QStringLiteral("print-choice window:viewer print-choice "
                                           "window:preview print-choice window:viewer "
                                           "print-choice"));
  for (const auto& call : screen.callsOf(QStringLiteral("print-choice"))) {
    EXPECT_EQ(call.title, QStringLiteral("LISTA DUŽNIKA"));
  }
  // The viewer shows the file decoded from CP1250, with the first CR LF turned into a leading
  // newline and the 8-blank margin kept.
  EXPECT_TRUE(first.viewerText.startsWith(QStringLiteral("\n        DUŽNIK 1\n")));
  EXPECT_EQ(first.viewerText, second.viewerText);
  EXPECT_FALSE(first.maximised);
  EXPECT_EQ(first.previewPages, 2);
  EXPECT_EQ(test::readBytes(file), bytes);  // the loop never rewrites the file
}

// Closing at the first choice opens no window and leaves the file byte for byte as written.
TEST(PrintReport, ClosingAtOnceShowsNothingAndLeavesTheFile) {
  test::TempDir dir;
  test::ScriptedScreen screen;
  const std::string file = writeReport(dir);
  const std::string bytes = test::readBytes(file);
  screen.choose(PrintChoice::Close);
  offerReport(file, QStringLiteral("IZVEŠTAJ"), ReportViewer::no2(73));
  EXPECT_EQ(screen.kinds(), QStringLiteral("print-choice"));
  EXPECT_EQ(test::readBytes(file), bytes);
}

// The notepad2Full viewer opens maximised. Once the file is deleted, both View and Print end in an
// error box naming the file, and the print choice comes back after each.
TEST(PrintReport, StatementViewerAndAFailingViewerLetTheDialogComeBack) {
  test::TempDir dir;
  test::ScriptedScreen screen;
  const std::string file = writeReport(dir);
  Shown shown;
  // The file disappears while the first viewer is open: then the viewer and the preview fail
  // with their error boxes, and the dialog comes back each time.
  screen.choose(PrintChoice::View)
      .drive([&](QDialog& dialog) {
        readViewer(&shown)(dialog);
        sys::unlink(file);
      })
      .choose(PrintChoice::View)
      .choose(PrintChoice::Print)
      .choose(PrintChoice::Close);
  offerReport(file, QStringLiteral("RACUN"), ReportViewer::notepad2Full());
  EXPECT_EQ(screen.kinds(), QStringLiteral("print-choice window:viewer print-choice error "
                                           "print-choice error print-choice"));
  EXPECT_TRUE(shown.maximised);
  EXPECT_TRUE(screen.callsOf(QStringLiteral("error"))[0].text.contains(
      QString::fromStdString(file)));
}

}  // namespace
}  // namespace kirav::common
