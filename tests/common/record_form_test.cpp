// The single-record form template: its layout from the element list, and the cycle lock, edit,
// commit, unlock over a table of its own, driven through the scripted screen by element name.
#include <gtest/gtest.h>

#include <QDialog>

#include "common/record_form.h"
#include "data/store_tables.h"
#include "platform/toolkit/dialog.h"
#include "platform/toolkit/driver.h"
#include "platform/toolkit/workarea_source.h"
#include "platform/xbase/error.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::common {
namespace {

using toolkit::Driver;

// Builds a form whose rows are named e1, e2, … with the captions "1 Red", "2 Red", … and the
// message "poruka". Only row e1 gets true in the eighth member, and the layout test expects e1,
// and no other row, to come out as a combo.
RecordForm formOf(int rows, double sirina) {
  RecordForm form;
  form.title = "NASLOV";
  form.sirina = sirina;
  // Static, so the string that every row binds through bindText still exists after formOf returns;
  // all rows share it.
  static QString value;
  for (int k = 1; k <= rows; ++k)
    form.rows.push_back({QString("e%1").arg(k), QString("%1 Red").arg(k), "poruka",
                         toolkit::bindText(value, 10), {}, {}, {}, k == 1, {}});
  return form;
}

TEST(RecordForm, LayoutFollowsTheRowsAndTheLineWidth) {
  // Each case gives the expected layout for a row count and line width. Rows sit 1.2 apart below
  // the heading at 2, so 22 rows end at 2 + 26.4 = 28.4. The message line comes 1.7 lower at 30.1
  // and the toolbar 2 lower at 32.1. The button unit is a fifth of the line width: 74 / 5 = 14.8
  // and 87 / 5 = 17.4.
  struct Case {
    int rows;
    double sirina;
    double lastRow, messageRow, barRow, button;
  } cases[] = {
      {22, 74, 28.4, 30.1, 32.1, 14.8},
      {4, 74, 6.8, 8.5, 10.5, 14.8},
      {12, 87, 16.4, 18.1, 20.1, 17.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    toolkit::ElementList list;
    bool ret = true;
    buildRecordForm(formOf(c.rows, c.sirina), list, ret);
    const auto* heading = list.get<toolkit::Label>("oNaslov");
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text, "NASLOV");
    EXPECT_DOUBLE_EQ(heading->at.row, 2);
    for (int k = 1; k <= c.rows; ++k) {
      const auto* caption = list.get<toolkit::Label>(QString("oCap_e%1").arg(k));
      const toolkit::Element* entry = list.find(QString("e%1").arg(k));
      ASSERT_TRUE(caption && entry);
      // Caption and entry share the row 2 + 1.2k, so row 1 sits at 3.2 and row 4 at 6.8.
      EXPECT_NEAR(caption->at.row, 2 + 1.2 * k, 1e-9);
      EXPECT_NEAR(entry->at.row, 2 + 1.2 * k, 1e-9);
      EXPECT_DOUBLE_EQ(caption->at.col, 2);
      EXPECT_DOUBLE_EQ(caption->at.width, 30);
      // The entry starts one column past the caption's end, which is 2 + 30.
      EXPECT_DOUBLE_EQ(entry->at.col, 33);
      EXPECT_EQ(caption->look.message, "poruka");
      EXPECT_EQ(entry->kind, k == 1 ? toolkit::Kind::Combo : toolkit::Kind::Entry);
    }
    EXPECT_NEAR(list.find(QString("e%1").arg(c.rows))->at.row, c.lastRow, 1e-9);
    const toolkit::Element* line = list.find("oPoruka");
    EXPECT_NEAR(line->at.row, c.messageRow, 1e-9);
    EXPECT_DOUBLE_EQ(line->at.width, c.sirina);
    EXPECT_DOUBLE_EQ(line->at.height, 1.7);
    const auto* bar = list.get<toolkit::ToolBar>("oAlati");
    EXPECT_NEAR(bar->at.row, c.barRow, 1e-9);
    EXPECT_DOUBLE_EQ(bar->at.width, c.sirina);
    ASSERT_EQ(bar->buttons.size(), 4u);
    // The second slot is a gap twice the unit wide, so the four slots add up to five units, the
    // full line width.
    const double widths[] = {c.button, 2 * c.button, c.button, c.button};
    const char* captions[] = {"OK", "", "Help", "Exit"};
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(bar->buttons[i]->at.width, widths[i], 1e-9);
      if (!bar->buttons[i]->gap) {
        EXPECT_EQ(bar->buttons[i]->caption, captions[i]);
      }
    }
    EXPECT_TRUE(bar->buttons[1]->gap);
    EXPECT_EQ(bar->buttons[2]->hotKey, toolkit::Key::F1);
    EXPECT_EQ(bar->buttons[3]->hotKey, toolkit::Key::Esc);
    // Row e1 is a picking combo of width 16 that lists the service-type names.
    const auto* combo = list.get<toolkit::Combo>("e1");
    EXPECT_TRUE(combo->pick);
    EXPECT_EQ(combo->items, serviceTypeNames());
    EXPECT_DOUBLE_EQ(combo->at.width, 16);
  }
}

// The institution's record as the later form keeps it: SISTEM opened by the form itself.
class OwnTable : public ::testing::Test {
 protected:
  // Writes one SISTEM record with FIRMA1 set to "STARO" through a separate workspace and closes
  // it, so the form opens the table on its own. eFIRMA1 and eEMAIL are bound to the fields FIRMA1
  // and EMAIL, the latter with the picture "@S40".
  OwnTable() {
    test::createStoreTables(dir.path(), {data::StoreTable::SISTEM});
    xbase::Workspace setup;
    setup.setFolder(dir.path());
    xbase::WorkArea* s = setup.use("SISTEM", xbase::OpenMode::Shared);
    s->appendBlank();
    s->putText("FIRMA1", "STARO");
    setup.closeAll();
    xbase::workspace().setFolder(dir.path());
    form.title = "OZNAKE FIRME KOJA KORISTI PROGRAM";
    form.sirina = 87;
    form.source = RecordSource::firstRecordOf("SISTEM", "SISTEM");
    form.helpText = "OZNAKE FIRME; ;...";
    form.helpTitle = "OZNAKE FIRME";
    form.rows = {{"eFIRMA1", "Uvodni naziv ustanove", "Prvi deo naziva", {}, "FIRMA1"},
                 {"eEMAIL", "eMail", "Elektronska pošta - eMail", {}, "EMAIL", {}, "@S40"}};
    // Records each ret and tries to lock record 1 from the second workspace; a refused lock shows
    // that the form still held the record while its after-step ran.
    form.after = [this](bool ret) {
      rets.push_back(ret);
      // The record is still held while the after-steps run.
      other.setFolder(dir.path());
      xbase::WorkArea* s = other.use("SISTEM", xbase::OpenMode::Shared);
      s->goTo(1);
      heldDuringAfter = !s->lockRecord();
      other.closeAll();
    };
  }
  // Closes whatever the global workspace still has open, also when a test stops midway.
  ~OwnTable() override { xbase::workspace().closeAll(); }

  // Reads a field of record 1 through the second workspace, whose folder each test sets
  // beforehand; a granted lock here shows that the form has let the record go.
  std::string stored(const char* field) {
    xbase::WorkArea* s = other.use("SISTEM", xbase::OpenMode::Shared);
    s->goTo(1);
    std::string v = s->getText(field);
    // Unlocked after the form: another workstation can lock it.
    unlockedAfter = s->lockRecord();
    other.closeAll();
    return v;
  }

  test::TempDir dir;
  xbase::Workspace other;
  RecordForm form;
  std::vector<bool> rets;
  bool heldDuringAfter = false, unlockedAfter = false;
};

// Whichever way the form closes, both fields end up stored and the record is released; only ret
// differs, true for OK and the close box, false for Exit and Esc. The e-mail is 60 + 1 + 39 = 100
// characters, longer than the 40-column entry.
TEST_F(OwnTable, EditsInPlaceThenCommitsAndUnlocksHoweverItCloses) {
  const std::string longMail = std::string(60, 'a') + "@" + std::string(39, 'b');
  struct Case {
    const char* name;
    std::function<void(Driver&)> close;
    bool ret;
  } cases[] = {
      {"OK", [](Driver& d) { d.press("bOK"); }, true},
      {"Exit", [](Driver& d) { d.press("bExit"); }, false},
      {"Esc", [](Driver& d) { d.key(toolkit::Key::Esc); }, false},
      {"the close box", [](Driver& d) { d.closeWindow(); }, true},
  };
  other.setFolder(dir.path());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedScreen screen;
    xbase::Workspace& ws = xbase::workspace();
    // Each run of the form must leave area 1 selected.
    ASSERT_EQ(ws.currentNumber(), 1);
    // A new name for each case, so a value stored by the previous case cannot pass.
    const QString name = QString("FIRMA %1").arg(++n);
    screen.drive([&](QDialog& dialog) {
      Driver d(&dialog);
      EXPECT_EQ(dialog.windowTitle(), form.title);
      d.fill("eFIRMA1", name);
      d.fill("eEMAIL", QString::fromStdString(longMail));
      d.key(toolkit::Key::F1);
      c.close(d);
    });
    EXPECT_TRUE(runRecordForm(form));
    EXPECT_EQ(stored("FIRMA1"), (name.leftJustified(40)).toStdString());
    EXPECT_EQ(stored("EMAIL"), longMail);  // 100 characters through a 40-column entry
    EXPECT_TRUE(heldDuringAfter);
    EXPECT_TRUE(unlockedAfter);
    EXPECT_EQ(rets.back(), c.ret);
    EXPECT_EQ(ws.areas().size(), 0u);  // the form's own table is closed again
    EXPECT_EQ(screen.kinds(), "window:dialog help");
    EXPECT_EQ(screen.callsOf("help")[0].title, "OZNAKE FIRME");
  }
}

// A record locked elsewhere and a table held exclusively each end in the table-busy notice naming
// SISTEM. Neither opens a window or runs the after-step, no area stays open, and the stored value
// is unchanged.
TEST_F(OwnTable, ABusyRecordOrTableGivesTheNoticeAndNoWindow) {
  other.setFolder(dir.path());
  test::ScriptedScreen screen;
  // The record locked by another workstation.
  xbase::WorkArea* s = other.use("SISTEM", xbase::OpenMode::Shared);
  s->goTo(1);
  ASSERT_TRUE(s->lockRecord());
  EXPECT_FALSE(runRecordForm(form));
  other.closeAll();
  // The table held exclusively.
  ASSERT_NE(other.use("SISTEM", xbase::OpenMode::Exclusive), nullptr);
  EXPECT_FALSE(runRecordForm(form));
  other.closeAll();
  EXPECT_EQ(screen.kinds(), "table-busy table-busy");
  for (const auto& call : screen.calls()) EXPECT_EQ(call.text, "SISTEM");
  EXPECT_TRUE(rets.empty());
  EXPECT_EQ(xbase::workspace().areas().size(), 0u);
  EXPECT_EQ(stored("FIRMA1"), QString("STARO").leftJustified(40).toStdString());
}

TEST_F(OwnTable, AFailingAfterStepStillReleasesTheRecord) {
  other.setFolder(dir.path());
  test::ScriptedScreen screen;
  // The after-step throws; runRecordForm passes the Error on, yet record 1 must still be
  // unlockable and the table closed.
  form.after = [](bool) { throw Error("", "test", 0, "after-step"); };
  screen.drive([](QDialog& dialog) { Driver(&dialog).press("bOK"); });
  EXPECT_THROW(runRecordForm(form), Error);
  stored("FIRMA1");
  EXPECT_TRUE(unlockedAfter);
  EXPECT_EQ(xbase::workspace().areas().size(), 0u);
}

}  // namespace
}  // namespace kirav::common
