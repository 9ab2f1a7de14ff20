// The notes editor, driven offscreen through the scripted screen by its element names.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "platform/xbase/sysio.h"
#include "records/editor_window.h"
#include "support/scripted_screen.h"
#include "support/tempdir.h"

namespace kirav::records {
namespace {

// "Beleška" in CP1250, CR LF lines.
const std::string kFile = "Prva linija\r\nBele\x9aka = \xe8" "\xe6\r\n";

// Looks the edit field up by its object name. The result is null when no child has that name, and
// every caller dereferences it without a check.
QPlainTextEdit* editField(QDialog& d) { return d.findChild<QPlainTextEdit*>("oMLE"); }
// click() runs the button's slots before returning, so the dialog has already reacted when press
// returns. A wrong name dereferences null.
void press(QDialog& d, const char* name) { d.findChild<QPushButton*>(name)->click(); }
// Reaches the action through the menu object "oMenu" and fires it directly, so no pop-up is shown
// and no selection in the menu is needed.
void trigger(QDialog& d, const char* item) {
  d.findChild<QMenu*>("oMenu")->findChild<QAction*>(item)->trigger();
}

// Holds what one editor session leaves behind: the flag EDITOR1 sets through its reference
// argument, and the file's bytes read back afterwards.
struct EditorRun {
  bool snimljeno = false;
  std::string file;
};

// Runs the editor on a fresh file holding kFile with `act` as the driver.
EditorRun runEditor(test::ScriptedScreen& screen, const std::function<void(QDialog&)>& act) {
  // One directory is shared by every call in the process. Each call rewrites note.txt with kFile
  // first, so a case never sees an earlier case's save.
  static test::TempDir dir;
  EditorRun run;
  const std::string path = dir.file("note.txt");
  test::writeBytes(path, kFile);
  // The driver is registered before EDITOR1 is called, so the screen can hand it the dialog while
  // EDITOR1 is still running.
  screen.drive([&](QDialog& d) { act(d); });
  // The title given here comes back with "DOSIJE:  " in front of it in the window title, as the
  // first test checks.
  EDITOR1(QString::fromStdString(path), QString(), QStringLiteral("IME  (JASLICE-1 )"),
          run.snimljeno);
  // Read only after EDITOR1 returns, so the bytes reflect every save made while the window was
  // open, including saves made through the menu.
  run.file = test::readBytes(path);
  return run;
}

// Each case runs one session and checks both the flag and the exact bytes on disk. Only the button
// save sets the flag. Exit, Esc and the close box write nothing.
TEST(Editor, OpensOnTheFileAndSavesOrLeaves) {
  struct Case {
    const char* name;
    std::function<void(QDialog&)> act;
    bool snimljeno;
    std::string file;
  } cases[] = {
      {"Snimi izmene writes the whole text with CR LF",
       [](QDialog& d) {
         // appendPlainText adds a new paragraph after the loaded text, which ends in "\n". The
         // saved text is therefore kFile, then one more CR LF, then the new line. No line break is
         // added after the last line.
         editField(d)->appendPlainText(QStringLiteral("Nova beleška"));
         press(d, "snimi");
       },
       true, kFile + "\r\nNova bele\x9aka"},
      {"decomposed letters are stored composed",
       [](QDialog& d) {
         // The two code points must come out as the one byte expected below, so the text is
         // composed before it is converted to the code page.
         editField(d)->setPlainText(QString::fromUtf8("c\xcc\x8c"));  // c + combining caron
         press(d, "snimi");
       },
       true, "\xe8"},
      {"Exit writes nothing",
       [](QDialog& d) {
         editField(d)->setPlainText("x");
         press(d, "exit");
       },
       false, kFile},
      {"Esc writes nothing",
       [](QDialog& d) {
         editField(d)->setPlainText("x");
         QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(editField(d), &esc);
       },
       false, kFile},
      {"the close box writes nothing",
       [](QDialog& d) {
         editField(d)->setPlainText("x");
         d.close();
       },
       false, kFile},
      {"~Save writes but does not count as saving",
       [](QDialog& d) {
         // The menu save writes this text but leaves the dialog open and the flag false. The later
         // edit "posle" is then discarded by Exit.
         editField(d)->setPlainText("sačuvano");
         trigger(d, "save");
         EXPECT_TRUE(d.isVisible());
         editField(d)->setPlainText("posle");
         press(d, "exit");
       },
       false, "sa\xe8uvano"},
      {"~Save, more edits, then Snimi izmene",
       [](QDialog& d) {
         editField(d)->setPlainText("prvo");
         trigger(d, "save");
         // The button save overwrites what the menu saved, and the "\n" inside the text is written
         // as CR LF.
         editField(d)->setPlainText("drugo\nred");
         press(d, "snimi");
       },
       true, "drugo\r\nred"},
      {"C~lear then Snimi izmene empties the file",
       [](QDialog& d) {
         // With the field empty, the save produces a zero-length file, not a lone line break.
         trigger(d, "clear");
         EXPECT_TRUE(editField(d)->toPlainText().isEmpty());
         press(d, "snimi");
       },
       true, ""},
  };
  // Each case gets a fresh screen, so kinds() holds only that case's calls.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedScreen screen;
    QString shown, title;
    // The text and title are captured before the case's actions change them, so every case also
    // checks how the file was loaded.
    const EditorRun run = runEditor(screen, [&](QDialog& d) {
      shown = editField(d)->toPlainText();
      title = d.windowTitle();
      c.act(d);
    });
    // The file's CR LF pairs appear as "\n" in the field, and its final line break is kept as a
    // trailing "\n".
    EXPECT_EQ(shown, QStringLiteral("Prva linija\nBeleška = čć\n"));
    EXPECT_EQ(title, QStringLiteral("DOSIJE:  IME  (JASLICE-1 )"));
    EXPECT_EQ(run.snimljeno, c.snimljeno);
    EXPECT_EQ(run.file, c.file);
    // Every case shows the same two calls, whether it saved or left. No message is recorded for a
    // save.
    EXPECT_EQ(screen.kinds(), QStringLiteral("window:editor beep"));
  }
}

// cut leaves "def". paste at the end adds "abc ", and undo removes it again. copy then delete of
// the whole text empties the field. The last paste restores "def" from the clipboard.
TEST(Editor, MenuEditsTheMarkedText) {
  test::ScriptedScreen screen;
  const EditorRun run = runEditor(screen, [](QDialog& d) {
    QPlainTextEdit* e = editField(d);
    e->setPlainText("abc def");
    QTextCursor c = e->textCursor();
    c.setPosition(0);
    // The anchor stays at 0 while the position moves to 4, which selects the first four
    // characters.
    c.setPosition(4, QTextCursor::KeepAnchor);  // "abc "
    e->setTextCursor(c);
    trigger(d, "cut");
    EXPECT_EQ(e->toPlainText(), "def");
    e->moveCursor(QTextCursor::End);
    trigger(d, "paste");
    EXPECT_EQ(e->toPlainText(), "defabc ");
    trigger(d, "undo");
    EXPECT_EQ(e->toPlainText(), "def");
    e->selectAll();
    trigger(d, "copy");
    trigger(d, "delete");
    EXPECT_EQ(e->toPlainText(), "");
    // The clipboard now holds "def" from the copy, because the copy replaced the "abc " taken by
    // the cut.
    trigger(d, "paste");
    press(d, "snimi");
  });
  EXPECT_TRUE(run.snimljeno);
  EXPECT_EQ(run.file, "def");
}

TEST(Editor, RightButtonOnTheEditFieldOpensThePopUpMenu) {
  test::ScriptedScreen screen;
  runEditor(screen, [](QDialog& d) {
    auto* menu = d.findChild<QMenu*>("oMenu");
    ASSERT_NE(menu, nullptr);
    QStringList captions;
    // Separators are recorded as "-", so their place in the order is checked along with the
    // captions.
    for (QAction* a : menu->actions()) captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions, QStringList({"&Delete", "&Cut", "C&opy", "&Paste", "&Undo", "&Save", "-",
                                     "C&lear"}));
    // On a button: nothing.
    QPushButton* button = d.findChild<QPushButton*>("snimi");
    // A right click sent straight to a button, with matching local and global positions, must
    // leave the menu hidden.
    QContextMenuEvent onButton(QContextMenuEvent::Mouse, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &onButton);
    EXPECT_FALSE(menu->isVisible());
    // On the edit field: the menu, with "~Cut" selected.
    QWidget* area = editField(d)->viewport();
    // The event goes to the viewport, the widget in a QPlainTextEdit that receives mouse events.
    QContextMenuEvent onText(QContextMenuEvent::Mouse, QPoint(20, 20), area->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(area, &onText);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->x(), area->mapToGlobal(QPoint(20, 20)).x());  // at the pointer
    // The item selected on opening is compared by identity with the action named "cut".
    EXPECT_EQ(menu->activeAction(), menu->findChild<QAction*>("cut"));
    menu->hide();
    press(d, "exit");
  });
}

// CENTERPOS gives the offset that centres a 600×370 window on the reference: half the difference
// on each axis. For 800×600 that is (800−600)/2 = 100 and (600−370)/2 = 115.
TEST(Editor, GeometryAndCentring) {
  struct Case {
    QSize reference;
    QPoint offset;
  } cases[] = {
      {{800, 600}, {100, 115}},
      {{600, 370}, {0, 0}},
      {{599, 365}, {0, -2}},  // negative halves are cut toward zero
      {{401, 200}, {-99, -85}},
  };
  // For 599×365 the halves are −1/2 and −5/2. Integer division truncates them to 0 and −2.
  for (const Case& c : cases) EXPECT_EQ(CENTERPOS({600, 370}, c.reference), c.offset);

  test::ScriptedScreen screen;
  runEditor(screen, [](QDialog& d) {
    EXPECT_EQ(d.size(), QSize(600, 370));
    // From the lower-left corner, y upward: buttons at y 6, the edit field at y 60.
    const struct {
      const char* name;
      QRect rect;
    } at[] = {{"snimi", {10, 324, 104, 40}},    {"stampaj", {120, 324, 104, 40}},
              {"tekst", {230, 324, 104, 40}},   {"uputstvo", {410, 324, 84, 40}},
              {"exit", {500, 324, 84, 40}},     {"oMLE", {10, 40, 570, 270}}};
    // The expected rectangles use top-left coordinates. A button 6 up from the bottom with height
    // 40 has top 370−6−40 = 324. The field, 60 up with height 270, has top 370−60−270 = 40.
    for (const auto& e : at) EXPECT_EQ(d.findChild<QWidget*>(e.name)->geometry(), e.rect) << e.name;
    // The caption carries an accented letter that the object name "stampaj" leaves out.
    EXPECT_EQ(d.findChild<QPushButton*>("stampaj")->text(), QStringLiteral("štampaj"));
    press(d, "exit");
  });
}

TEST(Editor, HelpAndTheFileOnDisk) {
  test::ScriptedScreen screen;
  QString viewed;
  const EditorRun run = runEditor(screen, [&](QDialog& d) {
    // An unsaved edit is left in the field so the viewer can show that it reads the file, not the
    // field.
    editField(d)->setPlainText("neupisano");
    press(d, "uputstvo");
    // A second driver, registered from inside the first, handles the viewer window opened by
    // "tekst". Help arrives as a "help" call, not as a window.
    screen.drive([&](QDialog& viewer) {
      viewed = viewer.findChild<QPlainTextEdit*>("text")->toPlainText();
      viewer.reject();
    });
    press(d, "tekst");
    press(d, "exit");
  });
  EXPECT_FALSE(run.snimljeno);
  // The viewer shows the file as it is on disk, without the unsaved edit.
  EXPECT_TRUE(viewed.contains(QStringLiteral("Beleška = čć"))) << viewed.toStdString();
  const auto help = screen.callsOf("help");
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].title, QStringLiteral("KOMANDE ZA RAD SA EDITOROM"));
  // The help text is a single string whose lines are joined by ';'.
  const QStringList lines = help[0].text.split(u';');
  ASSERT_GE(lines.size(), 18);
  for (int i = 0; i < 13; ++i) EXPECT_EQ(lines[i].size(), 59) << i;
  EXPECT_EQ(lines[0].trimmed(), QStringLiteral("Desni klik mišem otvara kontekst meni sa komandama"));
  EXPECT_EQ(lines[3], QString(59, u' '));
  EXPECT_EQ(lines[12].trimmed(), QStringLiteral("Esc.........Ignored"));
  EXPECT_EQ(lines[13], QStringLiteral(" "));
  for (int i = 14; i < 18; ++i) EXPECT_TRUE(lines[i].startsWith(QStringLiteral("  "))) << i;
}

TEST(Editor, AFileThatCannotBeWrittenKeepsTheWindowOpen) {
  test::ScriptedScreen screen;
  const EditorRun run = runEditor(screen, [&](QDialog& d) {
    editField(d)->setPlainText("izgubljeno?");
    // Writes to "note.txt" fail with ENOSPC until faults::clear is called.
    faults::failOn(faults::Op::Write, "note.txt", ENOSPC);
    press(d, "snimi");
    EXPECT_TRUE(d.isVisible());
    // The menu save meets the same fault, keeps the dialog open and adds a second error.
    trigger(d, "save");
    EXPECT_TRUE(d.isVisible());
    // Text the code page cannot hold is refused the same way.
    faults::clear();
    editField(d)->setPlainText(QStringLiteral("Љ"));
    press(d, "snimi");
    EXPECT_TRUE(d.isVisible());
    // The refused text stays in the field, so nothing typed is lost.
    EXPECT_EQ(editField(d)->toPlainText(), QStringLiteral("Љ"));
    press(d, "exit");
  });
  faults::clear();
  EXPECT_FALSE(run.snimljeno);
  EXPECT_EQ(run.file, kFile);
  const auto errors = screen.callsOf("error");
  // There are three errors: the button save, the menu save and the code-page refusal. Only the
  // first is checked for the file name.
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& e : errors) EXPECT_TRUE(e.text.startsWith("NIJE SNIMLJENO")) << e.text.toStdString();
  EXPECT_TRUE(errors[0].text.contains("note.txt"));
}

// With no name at all, EDITOR1 falls back to USER.TXT in the folder named by KIRAV_HOME. An empty
// name or a missing file gives only a plain message titled "EDITOR".
TEST(Editor, AMissingFileNameOpensNoWindow) {
  test::TempDir home;
  // KIRAV_HOME points at a temporary folder so the lookup never sees a real USER.TXT. It is unset
  // at the end.
  qputenv("KIRAV_HOME", QByteArray::fromStdString(home.path()));
  struct Case {
    const char* name;
    std::optional<QString> file;
    bool userTxt;
    bool opens;
  } cases[] = {
      {"no name, no USER.TXT", std::nullopt, false, false},
      {"no name, USER.TXT in the program folder", std::nullopt, true, true},
      {"an empty name", QString(), true, false},
      {"a file that does not exist", QString::fromStdString(home.file("nema.txt")), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Once written, USER.TXT stays for the later cases, so only the first case runs without it.
    if (c.userTxt) test::writeBytes(home.file("USER.TXT"), "korisnik");
    test::ScriptedScreen screen;
    QString shown;
    if (c.opens)
      screen.drive([&](QDialog& d) {
        shown = editField(d)->toPlainText();
        press(d, "exit");
      });
    bool snimljeno = false;
    // std::nullopt stands for no name given, which behaves differently from an empty QString.
    EDITOR1(c.file, "a", "b", snimljeno);
    EXPECT_FALSE(snimljeno);
    if (c.opens) {
      EXPECT_EQ(shown, "korisnik");
    } else {
      // When no window opens, the only call is the plain message.
      EXPECT_EQ(screen.kinds(), "plain");
      EXPECT_EQ(screen.calls()[0].text, "Naziv fajla mora biti zadat");
      EXPECT_EQ(screen.calls()[0].title, "EDITOR");
    }
  }
  qunsetenv("KIRAV_HOME");
}

}  // namespace
}  // namespace kirav::records
