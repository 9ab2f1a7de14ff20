// The text viewers, each opened offscreen on a CP1250 file through the scripted screen.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <functional>

#include "platform/print/viewer.h"
#include "platform/screen/fonts.h"
#include "platform/xbase/error.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::print {
namespace {

// A report file as the print path writes it: CR LF before each line, CP1250.
const std::string kFile = "\r\nR E G I S T A R  D E C E\r\n  [\x8atampaj RA\xc8UN] \x8a\xd0\xc8\xc6\x8e \x9a\xf0\xe8\xe6\x9e";
// The text every viewer must show for kFile: each CR LF pair becomes one line break, so the
// leading pair gives an empty first line, and the CP1250 bytes become these Unicode letters.
const QString kText = QString::fromUtf8("\nR E G I S T A R  D E C E\n  [Štampaj RAČUN] ŠĐČĆŽ šđčćž");

// What the driver reads off the live viewer dialog before it closes it; each case's expectations
// are compared with these fields afterwards.
struct Seen {
  QString text;
  QString title;
  QString iconText;
  QString family;
  bool readOnly = false;
  bool maximised = false;
  // Kept fractional so the upper bound in the test can tell, for example, 74.3 shown columns
  // (accepted for 73) from 75 (too wide).
  double columnsShown = 0;
  int rowsShown = 0;
};

// Builds a driver for the scripted screen that copies what the checks need from the dialog and
// then clicks the button named "izlaz", so the viewer call returns. ASSERT_NE only leaves the
// lambda: a missing text widget leaves seen at its defaults, and the later EXPECTs fail.
test::ScriptedScreen::Driver look(Seen* seen) {
  return [seen](QDialog& dialog) {
    auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr);
    seen->text = text->toPlainText();
    seen->title = dialog.windowTitle();
    seen->iconText = dialog.windowIconText();
    // QFontInfo reports the family actually resolved for the widget, not the one that was
    // requested.
    seen->family = QFontInfo(text->font()).family();
    seen->readOnly = text->isReadOnly();
    seen->maximised = dialog.windowState() & Qt::WindowMaximized;
    const QFontMetricsF metrics(text->font());
    // Viewport width in advances of a monospace 'M': a 657-pixel viewport with a 9-pixel advance
    // gives 73 columns.
    seen->columnsShown = text->viewport()->width() / metrics.horizontalAdvance(QLatin1Char('M'));
    // Truncated to whole lines, so a partly visible last line is not counted.
    seen->rowsShown = int(text->viewport()->height() / metrics.lineSpacing());
    dialog.findChild<QPushButton*>(QStringLiteral("izlaz"))->click();
  };
}

TEST(PrintViewer, EachViewerShowsTheCp1250FileReadOnly) {
  test::TempDir dir;
  const std::string file = dir.file("izvestaj.txt");
  test::writeBytes(file, kFile);
  struct Case {
    const char* name;
    std::function<void()> open;
    QString title, iconText;
    int columns;  // the width asked for, 0: any
    // The height asked for in rows, 0 for any.
    int rows;
    bool maximised;
  } cases[] = {
      {"NO2", [&] { NO2(file, 73); }, "izvestaj.txt", "izvestaj.txt", 73, 0, false},
      {"NO2 with height", [&] { NO2(file, 32, 26); }, "izvestaj.txt", "izvestaj.txt", 32, 26,
       false},
      {"NOTEPAD2", [&] { NOTEPAD2(file, "FULL", 90); }, "izvestaj.txt", "izvestaj.txt", 90, 0,
       true},
      {"C_EDIT",
       [&] {
         C_EDIT(file, QStringLiteral("REGISTAR KARTONA DECE"), QStringLiteral("REGISTAR DECE"),
                screen::makeFont(10, QStringLiteral("Consolas"), false));
       },
       "REGISTAR KARTONA DECE", "REGISTAR DECE", 0, 0, false},
      {"LISTAJ", [&] { LISTAJ(file); }, "izvestaj.txt", "izvestaj.txt", 0, 0, false},
  };
  // Each case gets a fresh scripted screen and Seen, so the records of one viewer cannot leak into
  // the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedScreen screen;
    Seen seen;
    screen.drive(look(&seen));
    c.open();
    // Exactly one call is expected, a window of kind viewer, and its recorded title is the case's
    // title.
    EXPECT_EQ(screen.kinds(), QStringLiteral("window:viewer"));
    EXPECT_EQ(screen.calls()[0].title, c.title);
    EXPECT_EQ(seen.text, kText);
    EXPECT_EQ(seen.title, c.title);
    EXPECT_EQ(seen.iconText, c.iconText);
    // The same family is expected for every case, including C_EDIT, which is handed a Consolas
    // font.
    EXPECT_EQ(seen.family, QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(seen.readOnly);
    EXPECT_EQ(seen.maximised, c.maximised);
    // At least the asked columns must fit. A window that is not maximised must also be sized close
    // to that width, with under two columns to spare; a maximised one takes the screen's width, so
    // only the lower bound applies.
    if (c.columns > 0) {
      EXPECT_GE(seen.columnsShown, c.columns);
      if (!c.maximised) {
        EXPECT_LT(seen.columnsShown, c.columns + 2);
      }
    }
    if (c.rows > 0) {
      EXPECT_GE(seen.rowsShown, c.rows);
    }
    EXPECT_EQ(test::readBytes(file), kFile);  // never written back
  }
}

// The text area shows the width asked for whole, and a line wider than that (the statement's
// table lines are 91 columns at width 90) whole as well: its last character is not cut.
TEST(PrintViewer, TheWholeWidthAndTheWidestLineAreVisible) {
  test::TempDir dir;
  const std::string file = dir.file("racun.txt");
  const struct {
    int width, widest;
  } cases[] = {{90, 91}, {73, 40}, {50, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // After the leading CR LF the empty block is 0 and the rule line is block 1: widest - 1 dashes
    // and a '|', so 90 dashes plus '|' for widest 91. "kraj" follows as block 2.
    test::writeBytes(file, "\r\n" + std::string(size_t(c.widest - 1), '-') + "|\r\nkraj");
    test::ScriptedScreen screen;
    screen.drive([&](QDialog& dialog) {
      auto* text = dialog.findChild<QPlainTextEdit*>(QStringLiteral("text"));
      const QFontMetricsF metrics(text->font());
      // The text begins after the document's margin; every asked column ends inside the view.
      const double margin = text->document()->documentMargin();
      // The view must hold whichever is wider: for {90, 91} that is the document margin plus 91
      // advances.
      const double columns = std::max(c.width, c.widest);
      EXPECT_LE(margin + columns * metrics.horizontalAdvance(QLatin1Char('M')),
                text->viewport()->width());
      // The cursor is placed just after the '|' that ends block 1; its left edge must lie inside
      // the viewport, so that last character is not clipped.
      QTextCursor end(text->document()->findBlockByNumber(1));
      end.movePosition(QTextCursor::EndOfBlock);
      EXPECT_LE(text->cursorRect(end).left(), text->viewport()->width());
      // Rejecting closes the viewer directly, so this driver needs no button.
      dialog.reject();
    });
    NO2(file, c.width);
  }
}

// nema.txt is never written, so the viewer cannot read it.
TEST(PrintViewer, UnreadableFileOpensNoViewerAndNamesTheFile) {
  test::TempDir dir;
  const std::string file = dir.file("nema.txt");
  test::ScriptedScreen screen;
  try {
    NO2(file, 73);
    // Reached only if NO2 returned without throwing.
    FAIL() << "no error";
  } catch (const Error& e) {
    // The error carries the exact path that could not be read.
    EXPECT_EQ(e.file(), file);
  }
  // An empty kinds string means the screen was never asked to show anything, not even an empty
  // viewer.
  EXPECT_EQ(screen.kinds(), QString());
}

}  // namespace
}  // namespace kirav::print
