// The account statement: the exact file for a fixture child, the verdicts, the child without
// rows and busy FINANS.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <cstdlib>

#include "account_store.h"
#include "accounts/statement.h"
#include "common/program_values.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/sysio.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::accounts {
namespace {

using screen::PrintChoice;
using test::AccountStore;
using test::Row;
using test::ScriptedScreen;
using xbase::WorkArea;
using xbase::workspace;

// Both date texts go through Date::parse and are dereferenced, so each must be a text it accepts.
// "" is used for a blank date, which the statement prints as "  .  .".
Row row(int64_t mesec, int64_t procenat, const char* datZ, int64_t z, int64_t u, const char* datU,
        const char* vd, const char* opis) {
  Row r;
  r.mesec = mesec;
  r.procenat = procenat;
  r.datZaduze = *Date::parse(datZ);
  r.zaduzenje = z;
  r.uplata = u;
  r.datUplate = *Date::parse(datU);
  r.vd = vd;
  r.opis = opis;
  return r;
}

struct StatementStore {
  AccountStore store;
  StatementStore() {
    // KIRAV_HOME points at the store's folder, so statementFile names a file under it. The two
    // program values make up the institution line of the statement.
    setenv("KIRAV_HOME", store.folder().c_str(), 1);
    programValues().P_NAZIV = QStringLiteral("Predškolska ustanova");
    programValues().P_LICE = QStringLiteral("Radost");
  }
  // Fills the card's head fields through the register's area.
  void head(const std::string& sifra) {
    store.openRegister(sifra);
    WorkArea& k = store.karton();
    // The head fields are written under a record lock on the card and unlocked at the end.
    k.lockRecord();
    k.putText("IME_O", "Marko");
    k.putText("TEL_PO", "011/123");
    k.putText("IME_M", "Jelena");
    k.putText("ADRESA", "Ulica 5");
    k.putText("MESTO", "Beograd");
    k.putText("VASP_1", "Vesna");
    k.unlockAll();
  }
  std::string print(ScriptedScreen& screen, const std::string& sifra) {
    WorkArea& k = store.karton();
    // The file name is taken from the code and the card's name before printing. A Close answer is
    // queued for the last print choice.
    const std::string file = statementFile(sifra, k.getText("IME"));
    screen.choose(PrintChoice::Close);
    RACUN_STAMPA();
    // After printing, KARTON is current again and the RACUNI area is gone.
    EXPECT_EQ(workspace().current(), &k);
    EXPECT_EQ(workspace().area("RACUNI"), nullptr);
    return test::readBytes(file);
  }
};

TEST(Statement, ExactFile) {
  StatementStore s;
  const std::string sifra = s.store.addChild(
      {"Petrovi\xE6 Ana"},
      {row(0, 100, "01.09.2025", 100000, 0, "", "PS", ""),
       row(1, 100, "01.09.2025", 69000, 69000, "10.09.2025", "IZ", "IZ-15"),
       row(2, 60, "01.10.2025", 41400, 150000, "12.10.2025", "UP", "123456789012")});
  s.store.addChild({"BOJAN"});
  s.head(sifra);
  // A file left by an earlier statement is replaced whole.
  const std::string file = statementFile(sifra, s.store.karton().getText("IME"));
  EXPECT_NE(file.find("/TMP1/"), std::string::npos);
  // 10000 bytes of 'x' are longer than the statement, so an exact match below shows the old file
  // was replaced whole, not overwritten in place.
  test::writeBytes(file, std::string(10000, 'x'));

  ScriptedScreen screen;
  screen.choose(PrintChoice::View);
  const std::string bytes = s.print(screen, sifra);
  // View opens the viewer, after which the print choice is asked again and answered by the Close
  // queued in print().
  EXPECT_EQ(screen.kinds(), "print-choice window:viewer print-choice");
  EXPECT_EQ(screen.callsOf("print-choice").at(0).title, "RACUN");

  // Totals: 1000.00 + 690.00 + 414.00 = 2,104.00 charged and 0.00 + 690.00 + 1500.00 = 2,190.00
  // paid, so the verdict line shows 2190 − 2104 = 86.00.
  const QStringList lines = {
      "   ",
      "  Predškolska ustanova Radost",
      "   ",
      "  R A Č U N  E V I D E N C I J E  M E S E Č N E  N A K N A D E  Z A  U S L U G E",
      "   ",
      "  Obveznik je Dete   : Petrović Ana  (OBDANIŠTE 02)",
      "  Otac               : Marko 011/123",
      "  Majka              : Jelena ",
      "  Adresa             : Ulica 5 Beograd",
      "  Vaspitači          : Vesna ",
      "   ",
      "  ----- ---- ---------- ------------------ ------------------  ----------  --- ------------",
      "  MESEC PROC DATUM               ZADUŽENJE             UPLATA       DATUM  VR-   BROJ      ",
      "  BROJ  ENAT ZADUŽENJA            Obveznik           Obveznik      UPLATE  STA   DOKUMENTA ",
      "                                je zadužen          je platio              DOK   BROJ DOK  ",
      "  ----- ---- ---------- ------------------ ------------------  ----------  --- ------------",
      "  00    100  01.09.2025           1,000.00               0.00    .  .      PS              ",
      "  01    100  01.09.2025             690.00             690.00  10.09.2025  IZ         IZ-15",
      "  02     60  01.10.2025             414.00           1,500.00  12.10.2025  UP  123456789012",
      "  ----- ---- ---------- ------------------ ------------------  ----------  ----------------",
      "  3/3                             2,104.00           2,190.00",
      "  ----- ---- ---------- ------------------ ------------------  ----------  ----------------",
      "  STANJE RAČUNA: OBVEZNIK IMA PRETPLATU (DAO JE AVANS)...................             86.00",
      " ",
      " ",
  };
  std::string want;
  // Every line is preceded by CR LF, the first one included, so the file starts with a line break
  // and ends without one.
  for (const QString& l : lines) want += "\r\n" + toCp1250(l);
  EXPECT_EQ(bytes, want);
}

TEST(Statement, VerdictsCountsAndEmptyHeadValues) {
  struct Case {
    std::vector<Row> rows;
    bool deleteOne;
    const char* count;
    const char* verdict;
  } cases[] = {
      {{row(1, 100, "", 69000, 0, "", "", "")}, false, "1/1",
       "STANJE RAČUNA: OBVEZNIK IMA DUGOVANJE..................................            690.00"},
      {{row(1, 100, "", 69000, 69000, "", "", "")}, false, "1/1",
       "STANJE RAČUNA: OBVEZNIK NEMA DUGOVANJE NI PRETPLATU (RAČUN ZATVOREN)...              0.00"},
      {std::vector<Row>(14, row(3, 100, "", 100, 0, "", "", "")), true, "14/14",
       "STANJE RAČUNA: OBVEZNIK IMA DUGOVANJE..................................             14.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    StatementStore s;
    // With both values cleared, the institution line (lines[2] after the split) is three spaces.
    programValues().P_NAZIV.clear();
    programValues().P_LICE.clear();
    test::Child child("X");
    // Kind "Q" has no kind word, so the head shows "( 02)".
    child.vrsta = "Q";
    const std::string sifra = s.store.addChild(child, c.rows);
    s.store.openRegister(sifra);
    if (c.deleteOne) {  // rows marked for deletion are listed like any other
      // This child is the only one with rows, so FINANS record 2 is its second row. It is marked
      // deleted and still counted, giving 14/14 and 14 × 1.00 = 14.00.
      WorkArea* f = workspace().area("FINANS");
      f->goTo(2);
      f->lockRecord();
      f->deleteRecord();
      f->unlockAll();
      workspace().select("KARTON");
    }
    ScriptedScreen screen;
    const QStringList lines =
        fromCp1250(s.print(screen, sifra)).split(QStringLiteral("\r\n"));
    // One empty element comes from the leading CR LF, then 11 head lines, 5 column-heading lines,
    // one line per row and 6 closing lines. For example, one row gives 1 + 11 + 5 + 1 + 6 = 24.
    ASSERT_EQ(lines.size(), 1 + 11 + 5 + static_cast<int>(c.rows.size()) + 6);
    EXPECT_EQ(lines[2], "   ");
    EXPECT_EQ(lines[6], "  Obveznik je Dete   : X  ( 02)");
    EXPECT_EQ(lines[7], "  Otac               :  ");
    // From the end, the fifth line is the count-and-totals line and the third is the verdict.
    EXPECT_TRUE(lines[lines.size() - 5].startsWith(QStringLiteral("  ") + c.count + " "));
    EXPECT_EQ(lines[lines.size() - 3], QStringLiteral("  ") + c.verdict);
  }
}

// A key pressed while a box is up, still waiting in the queue when the box closes.
struct KeyAtTheBox : ScriptedScreen {
  struct Receiver : QObject {
    int keys = 0;
    bool event(QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++keys;
      return QObject::event(e);
    }
  } receiver;
  // After each box a Return key press is posted to the receiver, so a key is still queued when the
  // box has closed.
  void box(screen::BoxKind kind, const QString& text, const QString& title) override {
    ScriptedScreen::box(kind, text, title);
    QCoreApplication::postEvent(&receiver,
                                new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
  }
};

TEST(Statement, ChildWithoutRowsAndBusyFinans) {
  StatementStore s;
  // The padded name and the empty rows list give a card with no account rows at all.
  const std::string sifra = s.store.addChild({"MILOS    "}, {});
  s.store.openRegister(sifra);
  const std::string file = statementFile(sifra, s.store.karton().getText("IME"));
  {
    KeyAtTheBox screen;
    RACUN_STAMPA();
    // Delivering what is still posted reaches the receiver with no key, so the queued press had
    // already been removed after the box.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(screen.receiver.keys, 0);  // discarded after the box, not before it
    ASSERT_EQ(screen.kinds(), "plain-stop");  // damaged data: an error
    EXPECT_EQ(screen.calls()[0].text,
              fromCp1250(s.store.karton().getText("IME")) + "\r\nnema otvoren RAČUN");
    EXPECT_EQ(screen.calls()[0].title, "STOP :: OŠTEĆENI PODACI");
    EXPECT_EQ(workspace().area("RACUNI"), nullptr);
    EXPECT_EQ(workspace().current(), &s.store.karton());
    // Nothing is written for a child without rows.
    EXPECT_FALSE(sys::exists(file));
  }
  // Only while no register window holds FINANS open can another hold it exclusively.
  workspace().close(workspace().area("FINANS"));
  workspace().select("KARTON");
  test::LockHolder holder({"open", s.store.file("FINANS.DBF"), "exclusive"});
  ASSERT_TRUE(holder.ready());
  ScriptedScreen screen;
  RACUN_STAMPA();
  EXPECT_EQ(screen.kinds(), "table-busy");
  // The busy notice names RAČUNI. The current area goes back to KARTON.
  EXPECT_EQ(screen.calls()[0].text, "RAČUNI");
  EXPECT_EQ(workspace().current(), &s.store.karton());
}

}  // namespace
}  // namespace kirav::accounts
