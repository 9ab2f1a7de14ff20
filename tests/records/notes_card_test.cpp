// The notes card over a real DOSIJE, with the editor driven through the scripted screen.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "platform/screen/guard.h"
#include "platform/xbase/date.h"
#include "platform/xbase/sysio.h"
#include "records/notes_card.h"
#include "store_fixture.h"
#include "platform/text/cp1250.h"
#include "support/scripted_screen.h"

namespace kirav::records {
namespace {

using test::Card;

// Left-justifies with blanks to the width the header gives each field.
QString pad(const QString& s, int width) { return s.leftJustified(width, u' '); }

// A full card whose values include letters outside ASCII, so the header's code-page conversion is
// exercised.
const Card kCard = {
    {"IME", "PETROVIĆ MARKO"},   {"RODJENJE", "03.04.2020"}, {"IME_O", "PETROVIĆ JOVAN"},
    {"ZAN_O", "inženjer"},       {"RO_O", "Vojvodina d.o.o."}, {"TEL_PO", "061/123-456"},
    {"IME_M", "PETROVIĆ ĐURĐA"}, {"ZAN_M", "lekar"},          {"RO_M", "Dom zdravlja"},
    {"TEL_PM", "062/1"},         {"PORODICA", "4"},            {"ADRESA", "Njegoševa 5"},
    {"MESTO", "Novi Sad"},       {"TEL", "021/555"},           {"UGOVOR", "12/25"},
    {"GRUPA", "03"},             {"VASP_1", "ANA ANIĆ"},       {"VRSTA", "O"},
    {"DAT_UPIS", "01.09.2025"},  {"PROCENAT", "100"},
};

// The header as the notes card must build it for kCard with the given changes.
QString expectedHeader(const QString& line1, const QString& vasp1, const QString& percent,
                       const QString& leaving) {
  // One line per card field, in fixed order. Each value is padded to its field's width after a
  // 14-character label.
  const QStringList lines = {
      line1,
      "Datum Upisa   01.09.2025",
      "Datum rođenja 03.04.2020",
      "Ime oca       " + pad("PETROVIĆ JOVAN", 30),
      "  - zanimanje " + pad("inženjer", 30),
      "  - firma     " + pad("Vojvodina d.o.o.", 25),
      "  - telefon   " + pad("061/123-456", 15),
      "Ime majke     " + pad("PETROVIĆ ĐURĐA", 30),
      "  - zanimanje " + pad("lekar", 30),
      "  - firma     " + pad("Dom zdravlja", 25),
      "  - telefon   " + pad("062/1", 15),
      "Član.porodice 4",
      "Adresa        " + pad("Njegoševa 5", 30),
      "Mesto         " + pad("Novi Sad", 25),
      "Telefon       " + pad("021/555", 15),
      "Br.ugovora    12/25 ",
      "Vaspitač      " + pad(vasp1, 30),
      "Vaspitač      " + pad("", 30),
      "Procenat      " + percent,
      "Datum ispisa  " + leaving,
  };
  // Lines are joined with CR LF. The header closes with one more CR LF and 47 "=", with no line
  // break after them.
  return lines.join("\r\n") + "\r\n" + QString(47, u'=');
}
// The header for kCard unchanged: type "O" is shown as OBDANIŠTE and group "03" as "03 ". The
// empty leaving date is the date mask with blanks.
const QString kHeader = expectedHeader("PETROVIĆ MARKO  (OBDANIŠTE-03 )", "ANA ANIĆ", "100",
                                       "  .  .      ");

class NotesCard : public ::testing::Test {
 public:
  // The fixed clock makes the DATUM written on opening "20261214". The destructor restores the
  // clock and clears injected faults, even when a test fails early.
  NotesCard() { clock::setFixed({*Date::fromYmd(2026, 12, 14), 10, 0, 0}); }
  ~NotesCard() override {
    clock::clearFixed();
    faults::clear();
  }

  // The notes row of the first card, memo and name.
  std::string memo(uint32_t row = 1) { return store.field("DOSIJE", row, "NOTES"); }

  // Runs the notes card on the register's current card; `act` drives the editor.
  void open(const std::function<void(QPlainTextEdit&, QDialog&)>& act) {
    // The driver records the field's text and the title first, then runs act, so every test can
    // also check what was loaded.
    screen.drive([&](QDialog& d) {
      auto* edit = d.findChild<QPlainTextEdit*>("oMLE");
      shown = edit->toPlainText();
      title = d.windowTitle();
      act(*edit, d);
    });
    // MEMOCARD works on the register's current card.
    guarded([] { MEMOCARD(); });
  }
  static void leave(QPlainTextEdit&, QDialog& d) { d.findChild<QPushButton*>("exit")->click(); }
  static void save(QDialog& d) { d.findChild<QPushButton*>("snimi")->click(); }

  // Another workstation's work on the notes row while the editor is open.
  void otherStation(const std::function<void(xbase::WorkArea&)>& work) {
    // A second workspace stands for another workstation and is placed on DOSIJE row 1. The work
    // passed in does its own locking.
    xbase::Workspace other;
    other.setFolder(store.dir().path());
    xbase::WorkArea* d = other.use("DOSIJE", xbase::OpenMode::Shared);
    ASSERT_NE(d, nullptr);
    d->goTo(1);
    work(*d);
    other.closeAll();
  }

  test::Store store;
  test::ScriptedScreen screen;
  QString shown, title;
};

// On first opening, an empty or blank memo gets a header built from the card. NAME is padded to 36
// and DATUM is set to the fixed date.
TEST_F(NotesCard, FirstOpeningWritesTheHeaderBuiltFromTheCard) {
  struct Case {
    const char* name;
    Card changes;
    QString header;
  } cases[] = {
      {"a child at the institution", {}, kHeader},
      {"a withdrawn child, another educator and percentage",
       {{"DAT_ISPIS", "30.06.2026"}, {"VASP_1", "MILA"}, {"PROCENAT", "50"}},
       expectedHeader("PETROVIĆ MARKO  (OBDANIŠTE-03 )", "MILA", "50",
                      "30.06.2026  I S P I S A N O")},
      {"no name, a blank type and a one-letter group",
       {{"IME", ""}, {"VRSTA", ""}, {"GRUPA", " 1"}},
       expectedHeader("  (-1 )", "ANA ANIĆ", "100", "  .  .      ")},
      {"an unknown type code", {{"VRSTA", "X"}},
       expectedHeader("PETROVIĆ MARKO  (-03 )", "ANA ANIĆ", "100", "  .  .      ")},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Card card = kCard;
    // In the third case, no name gives an empty name part and no type gives an empty type name.
    // Group " 1" shows trimmed, as "1 )".
    for (const auto& [k, v] : c.changes) card[k] = v;
    store.addCard(card);
    const std::string code = store.karton().getText("SIFRA");
    // Rows alternate between an empty memo and one of only blanks and line breaks. Both count as
    // empty.
    const uint32_t row = store.addNotes(code, n % 2 ? "  \t\r\n " : "");  // empty memos
    ++n;
    screen.clearCalls();
    open(leave);
    EXPECT_EQ(memo(row), toCp1250(c.header));
    EXPECT_EQ(shown, QString(c.header).replace("\r\n", "\n"));
    // The window title shows each line break of the header as one blank.
    EXPECT_EQ(title, QString("DOSIJE:  " + c.header.trimmed()).replace("\r\n", " "));
    EXPECT_EQ(store.field("DOSIJE", row, "NAME"), toCp1250(pad(card["IME"], 36)));
    EXPECT_EQ(store.field("DOSIJE", row, "DATUM"), "20261214");
    EXPECT_EQ(screen.kinds(), "window:editor beep");
  }
}

// On reopening, the stored header is replaced by one built from the current card. The user's text
// after it is kept, with trailing blanks dropped.
TEST_F(NotesCard, ReopeningRefreshesTheHeaderAndKeepsTheUsersText) {
  const QString oldHeader = expectedHeader(" === NOVI KARTON ===  (-1 )", "STARI", "7", "  .  .      ");
  const QString line47(47, u'=');
  struct Case {
    const char* name;
    QString stored;
    QString kept;  // what follows the new header
  } cases[] = {
      {"typed text, blanks at its end dropped", oldHeader + "\r\nabc   ", "\r\nabc"},
      {"\"=\" in the notes", oldHeader + "\r\nx = y\r\n2+2=4", "\r\nx = y\r\n2+2=4"},
      {"a line of 47 \"=\" in the notes",
       oldHeader + "\r\nA\r\n" + line47 + "\r\nB", "\r\nA\r\n" + line47 + "\r\nB"},
      {"only correction lines, no header yet", "  \r\n14.12.2026 procenat 50  ",
       "\r\n14.12.2026 procenat 50"},
      {"a closing line the user lengthened: the last \"=\" ends the header",
       QString(oldHeader).replace(line47, line47 + "===") + "\r\nC", "\r\nC"},
      {"no text after the header", oldHeader, ""},
  };
  store.addCard(kCard);
  const std::string code = store.karton().getText("SIFRA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t row = store.addNotes(code, "");
    // Each case gets its own row: the first row of this code is the one used.
    otherStation([&](xbase::WorkArea& d) {
      for (uint32_t r = 1; r <= d.lastRec(); ++r) {
        d.goTo(r);
        ASSERT_TRUE(d.lockRecord());
        d.putText("SIFRA", r == row ? code : std::string("x"));
        if (r == row) d.putMemo("NOTES", toCp1250(c.stored));
        d.unlockRecord(r);
      }
    });
    screen.clearCalls();
    open(leave);
    EXPECT_EQ(memo(row), toCp1250(kHeader + c.kept));
    // notesUserText gives the same kept text directly. With the lengthened closing line, that is
    // everything after the last "=" of that line.
    EXPECT_EQ(notesUserText(c.stored), c.kept);
  }
}

TEST_F(NotesCard, AMissingRowIsAddedWithItsNotice) {
  store.addCard(kCard);
  open(leave);
  // A missing row brings an information notice before the editor opens. The row is then appended
  // with SIFRA, the header and the date.
  EXPECT_EQ(screen.kinds(), "information window:editor beep");
  EXPECT_EQ(screen.calls()[0].text, "dosije ne postoji pa se otvara");
  EXPECT_EQ(screen.calls()[0].title, "STOP");
  ASSERT_EQ(store.count("DOSIJE"), 1u);
  EXPECT_EQ(store.field("DOSIJE", 1, "SIFRA"), store.karton().getText("SIFRA"));
  EXPECT_EQ(memo(), toCp1250(kHeader));
  EXPECT_EQ(store.field("DOSIJE", 1, "DATUM"), "20261214");
}

// If another station only appended to the memo meanwhile, its addition stays after the saved text.
// If it replaced the memo, kOtherVersionLine and the other version follow the saved text.
TEST_F(NotesCard, SavingStoresTheEditedTextAndKeepsWhatOthersWroteMeanwhile) {
  const QString typed = "\nprvi dan = dobro";
  const QString saved = kHeader + "\r\nprvi dan = dobro";
  const QString correction = "\r\n14.12.2026 Korekcija procenta na 50";
  struct Case {
    const char* name;
    std::function<void(NotesCard&)> meanwhile;
    QString memo;
    QString kinds;
  } cases[] = {
      {"nothing changed", [](NotesCard&) {}, saved, "window:editor beep information"},
      {"a correction line appended",
       [&](NotesCard& t) {
         t.otherStation([&](xbase::WorkArea& d) {
           ASSERT_TRUE(d.lockRecord());
           d.putMemo("NOTES", d.getMemo("NOTES") + toCp1250(correction));
           d.unlockRecord(1);
         });
       },
       saved + correction, "window:editor beep information"},
      {"another save of the notes",
       [](NotesCard& t) {
         t.otherStation([](xbase::WorkArea& d) {
           ASSERT_TRUE(d.lockRecord());
           d.putMemo("NOTES", "drugo");
           d.unlockRecord(1);
         });
       },
       saved + kOtherVersionLine + "drugo", "window:editor beep information"},
  };
  store.addCard(kCard);
  store.addNotes(store.karton().getText("SIFRA"), "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Resets the memo, so each case opens on the header alone.
    otherStation([](xbase::WorkArea& d) {  // an empty memo again: the header alone
      ASSERT_TRUE(d.lockRecord());
      d.putMemo("NOTES", "");
      d.unlockRecord(1);
    });
    screen.clearCalls();
    open([&](QPlainTextEdit& edit, QDialog& d) {
      edit.moveCursor(QTextCursor::End);
      edit.insertPlainText(typed);
      // Runs while the editor is still open, after typing and before saving.
      c.meanwhile(*this);
      save(d);
    });
    EXPECT_EQ(memo(), toCp1250(c.memo));
    EXPECT_EQ(screen.kinds(), c.kinds);
    if (screen.calls().size() == 3) {
      EXPECT_EQ(screen.calls()[2].text, "SNIMLJENO");
    }
  }
}

TEST_F(NotesCard, RefusedLocksAndBusyTables) {
  store.addCard(kCard);
  store.addNotes(store.karton().getText("SIFRA"), toCp1250(kHeader + "\r\nstaro"));
  xbase::Workspace other;
  other.setFolder(store.dir().path());

  // The row held at the opening: the memo as stored, no message, no rebuild.
  store.karton().goTo(1);
  ASSERT_TRUE(store.karton().lockRecord());
  // Changing VASP_1 makes any header rebuild visible in what the editor shows.
  store.karton().putText("VASP_1", "NOVI");
  store.karton().unlockRecord(1);
  xbase::WorkArea* held = other.use("DOSIJE", xbase::OpenMode::Shared);
  held->goTo(1);
  ASSERT_TRUE(held->lockRecord());
  open(leave);
  EXPECT_EQ(shown, QString(kHeader + "\r\nstaro").replace("\r\n", "\n"));
  EXPECT_EQ(screen.kinds(), "window:editor beep");

  // The row held at the save: "NIJE SNIMLJENO", nothing stored.
  held->unlockAll();
  screen.clearCalls();
  open([&](QPlainTextEdit& edit, QDialog& d) {
    edit.setPlainText("novo");
    ASSERT_TRUE(held->lockRecord());
    save(d);
  });
  EXPECT_EQ(screen.kinds(), "window:editor beep error");
  EXPECT_EQ(screen.calls()[2].text, "NIJE SNIMLJENO");
  // The second opening found the row free and rebuilt the header with NOVI. The save was refused
  // under the other lock, so "novo" is absent.
  const std::string rebuilt = memo();
  EXPECT_NE(rebuilt.find("NOVI"), std::string::npos);
  EXPECT_EQ(rebuilt.find("novo"), std::string::npos);
  other.closeAll();

  // DOSIJE held exclusively at the opening: the busy notice only.
  screen.clearCalls();
  // Exclusive use by another workspace leaves MEMOCARD with only an empty-text busy notice.
  ASSERT_NE(other.use("DOSIJE", xbase::OpenMode::Exclusive), nullptr);
  guarded([] { MEMOCARD(); });
  EXPECT_EQ(screen.kinds(), "table-busy");
  EXPECT_EQ(screen.calls()[0].text, "");
  other.closeAll();

  // ... and at the save: the busy notice, no "SNIMLJENO".
  screen.clearCalls();
  open([&](QPlainTextEdit& edit, QDialog& d) {
    edit.setPlainText("novo");
    ASSERT_NE(other.use("DOSIJE", xbase::OpenMode::Exclusive), nullptr);
    save(d);
  });
  EXPECT_EQ(screen.kinds(), "window:editor beep table-busy");
  other.closeAll();
  // The memo is exactly as rebuilt at the second opening; the busy save stored nothing.
  EXPECT_EQ(memo(), rebuilt);
}

TEST_F(NotesCard, FailedWritesEndWithAnErrorBoxAndNoSuccess) {
  store.addCard(kCard);
  // An append that cannot be made: no row, no editor.
  {
    xbase::Workspace other;
    other.setFolder(store.dir().path());
    // The table lock stops the missing row from being appended: an information notice, then an
    // error, and no editor.
    ASSERT_TRUE(other.use("DOSIJE", xbase::OpenMode::Shared)->lockTable());
    guarded([] { MEMOCARD(); });
    EXPECT_EQ(screen.kinds(), "information error");
    EXPECT_EQ(store.count("DOSIJE"), 0u);
  }
  // A memo write that fails at the save.
  store.addNotes(store.karton().getText("SIFRA"), "");
  screen.clearCalls();
  open([&](QPlainTextEdit& edit, QDialog& d) {
    edit.setPlainText("novo");
    // The fault is injected after opening, so only the save's memo write fails.
    faults::failOn(faults::Op::Write, "DOSIJE", EIO);
    save(d);
  });
  faults::clear();
  EXPECT_EQ(screen.kinds(), "window:editor beep error");
  EXPECT_TRUE(screen.calls()[2].text.contains("DOSIJE")) << screen.calls()[2].text.toStdString();
  // The memo still holds the header written at opening.
  EXPECT_EQ(memo(), toCp1250(kHeader));
  // The workspace is as it was: only the register's area is open.
  EXPECT_EQ(xbase::workspace().areas().size(), 1u);
  EXPECT_EQ(xbase::workspace().current(), &store.karton());
}

}  // namespace
}  // namespace kirav::records
