// The child card form and the educator assignment's form over the register's KARTON area,
// driven through the scripted screen by element name.
#include <gtest/gtest.h>

#include <QDialog>

#include "platform/screen/guard.h"
#include "platform/toolkit/dialog.h"
#include "platform/xbase/sysio.h"
#include "platform/toolkit/driver.h"
#include "records/child_card.h"
#include "records/educators.h"
#include "store_fixture.h"
#include "platform/text/cp1250.h"
#include "support/scripted_screen.h"

namespace kirav::records {
namespace {

using toolkit::Driver;

// Pairs a store holding KARTON with a scripted screen. Its helpers read stored field bytes and
// probe a card's lock from a second workspace.
class Forms : public ::testing::Test {
 protected:
  std::string stored(uint32_t recno, const char* field) {
    // Returns the raw stored bytes, padded to the field's width, as the trailing blanks in the
    // expectations show.
    return store.field("KARTON", recno, field);
  }
  // Another workstation takes the card's lock; false when it cannot.
  bool otherCanLock(uint32_t recno) {
    // A separate workspace on the same folder opens KARTON shared, as another workstation would.
    // closeAll drops any lock the probe took, so the probe leaves nothing held.
    xbase::Workspace other;
    other.setFolder(store.dir().path());
    xbase::WorkArea* k = other.use("KARTON", xbase::OpenMode::Shared);
    const bool ok = k->lockRecord(recno);
    other.closeAll();
    return ok;
  }

  test::Store store;
  test::ScriptedScreen screen;
};

// A card with a blank type gets "Z" when OK is pressed without a choice. The date entered as
// "05.05.2021" is stored as "20210505".
TEST_F(Forms, ANewCardGetsZabavisteWhenNoTypeIsChosen) {
  const uint32_t card = store.addCard({{"IME", " === NOVI KARTON ==="}, {"PROCENAT", "100"}});
  screen.drive([&](Driver& d) {
    EXPECT_EQ(d.text("VRSTA"), "");
    EXPECT_EQ(d.text("IME"), " === NOVI KARTON ===");
    // Checked inside the driver, while EDIT_KARTON's window is open and its card lock is held.
    EXPECT_FALSE(otherCanLock(card));  // held while the window is shown
    EXPECT_EQ(d.fill("IME", "MARKOVIĆ ANA"), "MARKOVIĆ ANA");
    EXPECT_EQ(d.fill("RODJENJE", "05.05.2021"), "05.05.2021");
    d.press("bOK");
  });
  EDIT_KARTON();
  EXPECT_EQ(stored(card, "VRSTA"), "Z");
  EXPECT_EQ(stored(card, "IME"), toCp1250(QString("MARKOVIĆ ANA").leftJustified(30)));
  EXPECT_EQ(stored(card, "RODJENJE"), "20210505");
  // After EDIT_KARTON returns, the lock is released and another workstation can take it.
  EXPECT_TRUE(otherCanLock(card));
  EXPECT_EQ(screen.kinds(), "window:dialog");
  EXPECT_EQ(screen.calls()[0].title, "Upis podataka u karton deteta - Podaci o detetu");
}

// Picking a line writes its code to the work area at once, so leaving with Esc afterwards keeps
// "O".
TEST_F(Forms, TheChosenTypeIsStoredAtOnceAndKeptOnExit) {
  const uint32_t card = store.addCard({{"IME", "A"}, {"VRSTA", "J"}});
  screen.drive([&](Driver& d) {
    EXPECT_EQ(d.text("VRSTA"), "JASLICE");
    d.pickLine("VRSTA", 1);
    EXPECT_EQ(store.karton().getText("VRSTA"), "O");
    EXPECT_EQ(d.text("VRSTA"), "OBDANIŠTE");
    d.key(toolkit::Key::Esc);
  });
  EDIT_KARTON();
  EXPECT_EQ(stored(card, "VRSTA"), "O");
  // The combo takes no typed text: a word cannot become a blank type.
  screen.drive([&](Driver& d) {
    // fill throws because the combo takes no typed text. Exit then leaves "O" as it was.
    EXPECT_THROW(d.fill("VRSTA", "Obdanište"), std::runtime_error);
    d.press("bExit");
  });
  EDIT_KARTON();
  EXPECT_EQ(stored(card, "VRSTA"), "O");
}

TEST_F(Forms, EntriesTakeOnlyWhatTheirFieldsHold) {
  const uint32_t card = store.addCard({{"IME", "A"}, {"VRSTA", "J"}, {"PROCENAT", "100"}});
  screen.drive([&](Driver& d) {
    // Entries cut input to the field's width and allowed characters. "1234567890" keeps its first
    // six digits, and "Ж1" keeps only "1".
    EXPECT_EQ(d.fill("UGOVOR", "1234567890"), "123456");
    EXPECT_EQ(d.fill("PORODICA", "45"), "4");
    EXPECT_EQ(d.fill("GRUPA", "Ж1"), "1");
    EXPECT_EQ(d.fill("PROCENAT", "1000"), "100");
    // Refused with a message and kept for correction: neither OK nor Esc leaves it behind.
    EXPECT_EQ(d.fill("PROCENAT", "-5"), "-5");
    d.press("bOK");
    d.key(toolkit::Key::Esc);
    EXPECT_TRUE(d.isOpen());
    EXPECT_EQ(d.text("PROCENAT"), "-5");
    // The work area still holds 100, so the refused value never reached the card.
    EXPECT_EQ(store.karton().getNumber("PROCENAT"), 100);
    EXPECT_EQ(d.fill("PROCENAT", "250"), "250");  // above 100 is legitimate
    EXPECT_EQ(d.fill("PROCENAT", "0"), "0");
    // F1 raises the help call that is checked after the run.
    d.key(toolkit::Key::F1);
    d.press("bOK");
  });
  EDIT_KARTON();
  EXPECT_EQ(stored(card, "UGOVOR"), "123456");
  EXPECT_EQ(stored(card, "PORODICA"), "4");
  // GRUPA is two characters wide, so "1" is stored as "1 ".
  EXPECT_EQ(stored(card, "GRUPA"), "1 ");
  // PROCENAT is stored right-aligned in three characters.
  EXPECT_EQ(stored(card, "PROCENAT"), "  0");
  const auto errors = screen.callsOf("error");
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& e : errors) EXPECT_EQ(e.text, "Procenat plaćanja je ceo broj od 0 do 999");
  const auto help = screen.callsOf("help");
  ASSERT_EQ(help.size(), 1u);
  EXPECT_EQ(help[0].title, "Upis podataka u karton deteta");
  const QStringList lines = help[0].text.split(u';');
  ASSERT_EQ(lines.size(), 9);
  EXPECT_EQ(lines[0], QString("UPIS PODATAKA U KARTON DETETA").leftJustified(34));
  EXPECT_EQ(lines[4].size(), 47);
  EXPECT_EQ(lines[5], " ");
  EXPECT_EQ(lines[6], "Prezime i ime deteta upisujte velikim slovima,");
}

// A write that fails during OK gives an error after the window. The card keeps its old name, and
// its lock is released.
TEST_F(Forms, AFailedWriteIsAnErrorBoxAndReleasesTheCard) {
  const uint32_t card = store.addCard({{"IME", "A"}, {"VRSTA", "J"}});
  screen.drive([&](Driver& d) {
    d.fill("IME", "B");
    faults::failOn(faults::Op::Write, "KARTON.DBF", EIO);
    d.press("bOK");
  });
  guarded([] { EDIT_KARTON(); });
  faults::clear();
  EXPECT_EQ(screen.kinds(), "window:dialog error");
  EXPECT_TRUE(screen.calls()[1].text.contains("KARTON.DBF")) << screen.calls()[1].text.toStdString();
  // Compared as plain bytes, because "A" is the same in the code page.
  EXPECT_EQ(stored(card, "IME"), QString("A").leftJustified(30).toStdString());
  EXPECT_TRUE(otherCanLock(card));
}

TEST_F(Forms, RowsStandInTheFormsOrder) {
  QString xVRSTA;
  // Builds the row description without opening any window.
  const common::RecordForm form = childCardForm("KARTON", xVRSTA);
  QStringList names, captions;
  for (const auto& r : form.rows) {
    names << r.name;
    captions << r.caption;
  }
  EXPECT_EQ(names.join(' '),
            "IME RODJENJE IME_O RO_O ZAN_O TEL_PO IME_M RO_M ZAN_M TEL_PM PORODICA ADRESA MESTO "
            "TEL UGOVOR GRUPA VASP_1 VASP_2 VRSTA DAT_UPIS DAT_ISPIS PROCENAT");
  // Captions start with the row's number, left-justified to three characters: "1  " and "10 ".
  EXPECT_EQ(captions[0], "1  Prezime i ime ");
  EXPECT_EQ(captions[9], "10 Telefon majke");
  EXPECT_EQ(captions[21], "22 Procenat plaćanja");
  // Index 18 is VRSTA, the nineteenth name in the list above.
  EXPECT_TRUE(form.rows[18].serviceCombo);
  EXPECT_DOUBLE_EQ(form.sirina, 74);
}

// Each form opens with the focus in its first row: the card form in the name, the educator
// form in its service-type combo. Enter walks the rows, through the combo as through an entry.
TEST_F(Forms, TheFocusStartsInTheFirstRowAndEnterWalksThroughTheCombo) {
  store.addCard({{"IME", "A"}});
  QStringList focused;
  const auto focusName = [](QDialog& dlg) {
    // Gives an empty name when nothing has focus.
    return dlg.focusWidget() ? dlg.focusWidget()->objectName() : QString();
  };
  screen.drive([&](QDialog& dlg) {
    Driver d(&dlg);
    focused << focusName(dlg);
    // From VASP_2, two presses of Enter pass through the VRSTA combo and land in DAT_UPIS.
    d.focus("VASP_2");
    for (int i = 0; i < 2; ++i) {
      d.key(toolkit::Key::Enter);
      focused << focusName(dlg);
    }
    d.press("bExit");
  });
  screen.drive([&](QDialog& dlg) {
    Driver d(&dlg);
    focused << focusName(dlg);
    d.key(toolkit::Key::Enter);
    focused << focusName(dlg);
    d.press("bExit");
  });
  // The two queued drivers are used in order: the first for EDIT_KARTON's window, the second for
  // EDIT_VASPITAC's.
  EDIT_KARTON();
  // Both sessions end with Exit, so a redisplay would be a failure.
  EDIT_VASPITAC([] { ADD_FAILURE() << "no redisplay"; });
  EXPECT_EQ(focused, QStringList({"IME", "VRSTA", "DAT_UPIS", "xVRSTA", "xGRUPA"}));
  EXPECT_EQ(screen.kinds(), "window:dialog window:dialog");
}

// While another workstation holds the card, both forms show only an empty-text busy notice and no
// window.
TEST_F(Forms, ACardHeldElsewhereGivesOnlyTheBusyNotice) {
  const uint32_t card = store.addCard({{"IME", "A"}});
  xbase::Workspace other;
  other.setFolder(store.dir().path());
  ASSERT_TRUE(other.use("KARTON", xbase::OpenMode::Shared)->lockRecord(card));
  EDIT_KARTON();
  EDIT_VASPITAC([] { ADD_FAILURE() << "no redisplay"; });
  EXPECT_EQ(screen.kinds(), "table-busy table-busy");
  EXPECT_EQ(screen.calls()[0].text, "");
  other.closeAll();
  // The blank type stays blank, because "Z" is set only through the form.
  EXPECT_EQ(stored(card, "VRSTA"), " ");
}

TEST_F(Forms, EducatorFormWritesTheGroupAfterOkOnly) {
  store.addCard({{"IME", "A"}, {"VRSTA", "J"}, {"GRUPA", "1"}});
  store.addCard({{"IME", "B"}, {"VRSTA", "J"}, {"GRUPA", "10"}});
  const uint32_t chosen = store.addCard({{"IME", "C"}, {"VRSTA", "J"}, {"GRUPA", " 1"}});
  int redisplays = 0;
  // Exit after every entry was filled: nothing.
  screen.drive([&](Driver& d) {
    d.pickLine("xVRSTA", 0);
    d.fill("xGRUPA", "1");
    d.fill("xVASP_1", "ANA");
    d.press("bExit");
  });
  EDIT_VASPITAC([&] { ++redisplays; });
  EXPECT_EQ(redisplays, 0);
  // After Exit the register still stands on the card that was current before the call, the last
  // one added.
  EXPECT_EQ(store.karton().recNo(), chosen);
  EXPECT_EQ(stored(1, "VASP_1"), std::string(30, ' '));
  // OK: the cards of group "1", the chosen one under the form's lock.
  screen.drive([&](Driver& d) {
    EXPECT_EQ(d.text("xVRSTA"), "");
    // The entries start blank whatever the current card holds.
    EXPECT_EQ(d.text("xGRUPA"), "");  // the form never shows the chosen card
    EXPECT_FALSE(otherCanLock(chosen));
    d.pickLine("xVRSTA", 0);
    d.fill("xGRUPA", "1");
    d.fill("xVASP_1", "ANA");
    d.fill("xVASP_2", "MILA");
    d.press("bOK");
  });
  EDIT_VASPITAC([&] { ++redisplays; });
  EXPECT_EQ(redisplays, 1);
  // After OK the register stands on record 1 rather than on the chosen card.
  EXPECT_EQ(store.karton().recNo(), 1u);
  EXPECT_EQ(stored(1, "VASP_2"), QString("MILA").leftJustified(30).toStdString());
  // Group "10" does not match "1", so card 2 is untouched. Card 3's " 1" matches once trimmed.
  EXPECT_EQ(stored(2, "VASP_1"), std::string(30, ' '));
  EXPECT_EQ(stored(3, "VASP_1"), QString("ANA").leftJustified(30).toStdString());
  EXPECT_TRUE(otherCanLock(chosen));
  // OK wraps the write in busy-on, a pause and busy-off, then shows an information box.
  EXPECT_EQ(screen.kinds(), "window:dialog window:dialog busy-on pause busy-off information");
  EXPECT_EQ(screen.calls()[1].title, "Dodela vaspitača vrsti usluge i grupi dece");
  // OK without a group.
  screen.clearCalls();
  screen.drive([&](Driver& d) {
    d.pickLine("xVRSTA", 2);
    d.press("bOK");
  });
  EDIT_VASPITAC([&] { ++redisplays; });
  // Without a group, OK gives only the required-fields error after the window.
  EXPECT_EQ(screen.kinds(), "window:dialog error");
  EXPECT_EQ(screen.calls()[1].text, "Moraju se upisati vrsta i grupa");
}

}  // namespace
}  // namespace kirav::records
