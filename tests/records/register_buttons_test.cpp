// The road from the register window's buttons "Izmena;vaspitača", "Upis;u karton" and
// "Beleške;o detetu" through the forms and the editor, back to the register's browse.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/store_check.h"
#include "data/store_tables.h"
#include "platform/toolkit/driver.h"
#include "platform/xbase/workarea.h"
#include "register/register_window.h"
#include "store_fixture.h"
#include "platform/text/cp1250.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::records {
namespace {

using toolkit::Driver;

// A child for makeStore: the name is stored in CP1250, while type and group go into VRSTA and
// GRUPA unchanged.
struct Kid {
  const char* name;
  const char* type;
  const char* group;
};

// The four tables made as at start-up, with the children's cards (indexes kept) and notes rows.
void makeStore(const test::TempDir& dir, std::initializer_list<Kid> kids) {
  xbase::Workspace& ws = xbase::workspace();
  ws.setFolder(dir.path());
  for (data::StoreTable t : data::storeTables()) data::createStoreTable(t, ws);
  // Rows are written through a separate workspace that is closed at the end, so the program's
  // workspace has no open areas, as the check after the run expects.
  xbase::Workspace own;
  own.setFolder(dir.path());
  xbase::WorkArea* k = data::openStoreTable(data::StoreTable::KARTON, xbase::OpenMode::Shared, {}, own);
  // With the indexes open, the cards appended below also enter them, so the register's name order
  // lists every child.
  ASSERT_TRUE(k && data::openStoreIndexes(data::StoreTable::KARTON, *k));
  xbase::WorkArea* d = data::openStoreTable(data::StoreTable::DOSIJE, xbase::OpenMode::Shared, {}, own);
  int n = 0;
  for (const Kid& kid : kids) {
    // Codes and records follow the list order: BOJAN, the second child, gets record 2 of both
    // KARTON and DOSIJE.
    const std::string code = test::childCode(++n);
    test::appendCard(
        *k, {.code = code, .name = toCp1250(kid.name), .vrsta = kid.type, .grupa = kid.group});
    test::appendNotesRow(*d, code);
  }
  own.closeAll();
}

QStringList column(Driver& d, int col) {
  QStringList out;
  for (int r = 0; r < d.rows("oBrowse"); ++r) out << d.cell("oBrowse", r, col).trimmed();
  return out;
}

TEST(RegisterButtons, EducatorsCardAndNotesFromTheRegister) {
  test::TempDir dir;
  makeStore(dir, {{"ANA", "J", "01"}, {"BOJAN", "J", "01"}, {"CECA", "O", "01"}, {"DUŠAN", "J", "10"}});
  test::ScriptedScreen screen;
  // The scripts are used as the windows open: the register, the educator form, the card form, then
  // the notes editor.
  screen.drive([](Driver& d) {
    // Rows are in name order, so row 2 is CECA and row 1 BOJAN.
    d.pick("oBrowse", 2);
    d.press("bVaspitac");
    // Only the J cards of group 01 get MILA: CECA is O and DUŠAN is in group 10, even though CECA
    // was the picked row.
    EXPECT_EQ(column(d, 6), (QStringList{"MILA", "MILA", "", ""}));
    EXPECT_EQ(d.currentRow("oBrowse"), 0);
    d.pick("oBrowse", 1);
    d.press("bUpis");
    EXPECT_EQ(column(d, 0), (QStringList{"ANA", "CECA", "DUŠAN", "ŽARKO"}));
    // ŽARKO now sorts last, so row 3 is the renamed child.
    d.pick("oBrowse", 3);
    d.press("bBeleske");
    d.key(toolkit::Key::Esc);
  });
  screen.drive([](Driver& d) {
    d.pickLine("xVRSTA", 0);
    d.fill("xGRUPA", "01");
    d.fill("xVASP_1", "MILA");
    d.press("bOK");
  });
  screen.drive([](Driver& d) {
    EXPECT_EQ(d.text("IME"), "BOJAN");
    d.fill("IME", "ŽARKO");
    d.press("bOK");
  });
  QString title;
  screen.drive([&](QDialog& editor) {
    title = editor.windowTitle();
    auto* edit = editor.findChild<QPlainTextEdit*>("oMLE");
    edit->moveCursor(QTextCursor::End);
    edit->insertPlainText("\nprva beleška");
    editor.findChild<QPushButton*>("snimi")->click();
  });
  registar::REGISTAR_BROWSER();
  EXPECT_TRUE(screen.scriptDone());
  EXPECT_EQ(screen.callsOf("information").size(), 2u);
  EXPECT_EQ(screen.callsOf("information")[0].text, "IZMENJENO");
  EXPECT_EQ(screen.callsOf("information")[1].text, "SNIMLJENO");
  // The title already carries the new name, so the editor reads the card after the rename.
  EXPECT_TRUE(title.startsWith("DOSIJE:  ŽARKO  (JASLICE-01 )")) << title.toStdString();
  EXPECT_TRUE(xbase::workspace().areas().empty());
  // The notes row of the renamed child holds the header and the note.
  xbase::Workspace ws;
  ws.setFolder(dir.path());
  xbase::WorkArea* d = ws.use("DOSIJE", xbase::OpenMode::Shared);
  // BOJAN's notes row, now the renamed child's.
  d->goTo(2);
  const std::string memo = d->getMemo("NOTES");
  const std::string note = toCp1250("\r\nprva beleška");
  // The typed note ends the memo, with its newline stored as CR LF.
  EXPECT_EQ(memo.rfind(note), memo.size() - note.size());
  // The memo starts with the header line that names the child and the group.
  EXPECT_EQ(memo.find("\x8e" "ARKO  (JASLICE-01 )\r\n"), 0u);
  ws.closeAll();
}

}  // namespace
}  // namespace kirav::records
