// The percentage correction and the charge recalculation on an open work copy.
#include <gtest/gtest.h>

#include "account_store.h"
#include "accounts/account_session.h"
#include "accounts/percentage.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::accounts {
namespace {

using test::AccountStore;
using test::ScriptedScreen;
using xbase::WorkArea;
using xbase::workspace;

// A child with an open account, the row form's shown percentage and its redisplays.
struct OpenAccount {
  AccountStore store;
  std::string sifra;
  AccountSession session;
  int64_t xprocenat = 0;
  int refreshes = 0;
  // The link points at xprocenat and counts redisplays through refreshes. It is declared after
  // both, so they already exist when it is built.
  RowFormLink link{&xprocenat, [this] { ++refreshes; }};

  explicit OpenAccount(test::Child child = test::Child("ANA")) {
    sifra = store.addChild(child);
    store.openRegister(sifra);
    ScriptedScreen quiet;
    // The session opens while a ScriptedScreen with no script is in place, and the destructor
    // closes it the same way.
    if (!session.open(sifra)) throw std::runtime_error("account did not open");
    // The shown percentage starts where the row form would start it: at the card's percentage.
    xprocenat = child.procenat;
    // Record 1 is month 0, so record 2 is month 1.
    row().goTo(2);  // month 1, charge 690.00
  }
  ~OpenAccount() {
    ScriptedScreen quiet;
    // The session is closed before the members go. The store's destructor then closes every
    // remaining area.
    session.close();
  }
  WorkArea& row() { return *workspace().area("RACUN"); }
  int64_t card() { return store.karton().getNumber("PROCENAT"); }
};

TEST(Percentage, CorrectionChangesCardRowFormAndNotes) {
  struct Case {
    const char* notes;
    std::string want;
  } cases[] = {
      {"Napomena", "Napomena\r\n15.03.2024 Promena procenta sa 100 na 60"},
      {"", "\r\n15.03.2024 Promena procenta sa 100 na 60"},
  };
  clock::setFixed({*Date::fromYmd(2024, 3, 15), 10, 0, 0});
  for (const Case& c : cases) {
    test::Child child("ANA");
    // With an empty memo the new note still starts with "\r\n", so the expected text begins with
    // the line break.
    child.notes = c.notes;
    OpenAccount acc(child);
    ScriptedScreen screen;
    screen.yes().enter("60");
    PROCENAT(acc.link);
    EXPECT_EQ(screen.kinds(), "question entry information");
    EXPECT_EQ(screen.calls()[0].text,
              "Procenat zaduženja naknadom ;upisan je u registar karton = 100;"
              "a ovde ga možete promeniti.;");
    EXPECT_EQ(screen.calls()[0].title, "Korekcija upisanog procenta zaduženja");
    EXPECT_EQ(screen.calls()[1].title, "Korekcija");
    EXPECT_EQ(screen.calls()[2].text, "Procenat Zaduženja je na dalje = 60");
    EXPECT_EQ(screen.calls()[2].title, "OK");
    EXPECT_EQ(acc.card(), 60);
    EXPECT_EQ(acc.row().getNumber("PROCENAT"), 60);
    // A correction changes only the percentages; the charge stays 690.00 until OBRACUN rescales
    // it.
    EXPECT_EQ(acc.row().getNumber("ZADUZENJE"), 69000);  // the charge waits for OBRACUN
    EXPECT_EQ(acc.xprocenat, 60);
    EXPECT_GE(acc.refreshes, 1);
    // After the correction the RACUN work copy is the current area again.
    EXPECT_EQ(workspace().current(), &acc.row());
    EXPECT_EQ(acc.store.notes(acc.sifra), c.want);
  }
  clock::clearFixed();
}

// Only a whole number 0 to 999 is taken; anything else is refused and asked again; an empty
// entry (or a cancel) ends the correction with nothing changed.
TEST(Percentage, EntryTakesWholeNumbersOnly) {
  {
    OpenAccount acc;
    ScriptedScreen screen;
    // Each refused text is answered with an error and a new entry box. "150" is then taken,
    // written to both the card and the row.
    screen.yes().enter("abc").enter("6.5").enter("-5").enter("150");
    PROCENAT(acc.link);
    EXPECT_EQ(screen.kinds(), "question entry error entry error entry error entry information");
    EXPECT_EQ(acc.card(), 150);
    EXPECT_EQ(acc.row().getNumber("PROCENAT"), 150);
  }
  // An empty entry and an all-blank entry both end the correction with nothing written and no
  // redisplay.
  for (const QString& last : {QString(), QStringLiteral("   ")}) {
    OpenAccount acc;
    ScriptedScreen screen;
    screen.yes().enter("x").enter(last);
    PROCENAT(acc.link);
    EXPECT_EQ(screen.kinds(), "question entry error entry");
    EXPECT_EQ(acc.card(), 100);
    EXPECT_EQ(acc.row().getNumber("PROCENAT"), 100);
    EXPECT_EQ(acc.refreshes, 0);
  }
  OpenAccount acc;
  ScriptedScreen screen;
  // The first call stops at the question. The second stops at a cancelled entry.
  screen.no();
  PROCENAT(acc.link);
  screen.yes().cancel();
  PROCENAT(acc.link);
  EXPECT_EQ(screen.kinds(), "question question entry");
  EXPECT_EQ(acc.card(), 100);
  EXPECT_EQ(acc.store.notes(acc.sifra), "");
}

TEST(Percentage, HeldCardRefusesTheCorrection) {
  OpenAccount acc;
  const uint32_t card = acc.store.karton().recNo();
  // Another process holds the card record, so the correction ends with the busy notice naming
  // KARTON and changes nothing.
  test::LockHolder holder({"record", acc.store.file("KARTON.DBF"), std::to_string(card)});
  ASSERT_TRUE(holder.ready());
  ScriptedScreen screen;
  screen.yes().enter("60");
  PROCENAT(acc.link);
  EXPECT_EQ(screen.kinds(), "question entry table-busy");
  EXPECT_EQ(screen.calls()[2].text, "KARTON");
  holder.release();
  EXPECT_EQ(acc.card(), 100);
  EXPECT_EQ(acc.row().getNumber("PROCENAT"), 100);
  EXPECT_EQ(acc.xprocenat, 100);
  EXPECT_EQ(acc.store.notes(acc.sifra), "");
  EXPECT_EQ(workspace().current(), &acc.row());
}

// A card write that fails ends the correction with its error before anything else changes,
// and leaves the card unlocked for the other workstations.
TEST(Percentage, FailedCardWriteChangesNothingAndUnlocks) {
  OpenAccount acc;
  const uint32_t card = acc.store.karton().recNo();
  ScriptedScreen screen;
  screen.yes().enter("60");
  // Every write to KARTON.DBF fails with EIO, so PROCENAT throws Error after the entry.
  faults::failOn(faults::Op::Write, "KARTON.DBF", EIO);
  EXPECT_THROW(PROCENAT(acc.link), Error);
  faults::clear();
  EXPECT_EQ(screen.kinds(), "question entry");
  EXPECT_EQ(workspace().current(), &acc.row());
  EXPECT_EQ(acc.card(), 100);
  EXPECT_EQ(acc.row().getNumber("PROCENAT"), 100);
  EXPECT_EQ(acc.xprocenat, 100);
  EXPECT_EQ(acc.store.notes(acc.sifra), "");
  // Another process can take the card record afterwards, which shows the card lock was released.
  test::LockHolder other({"record", acc.store.file("KARTON.DBF"), std::to_string(card)});
  EXPECT_TRUE(other.ready());
}

// C / 100 * P in exact cents, halves away from zero; each run rescales what the row holds.
TEST(Percentage, RecalculationInExactCents) {
  struct Case {
    int64_t charge;
    int64_t percent;
    // Each run multiplies what the row already holds. For example, 69000 × 60 / 100 = 41400, then
    // 41400 × 60 / 100 = 24840. Also 33333 × 33 / 100 = 10999.89, which rounds to 11000.
    std::vector<int64_t> runs;  // the charge after each run
  } cases[] = {
      {69000, 60, {41400, 24840}},
      {69000, 160, {110400}},
      {69000, 100, {69000}},
      {5, 50, {3, 2}},       // 0.025 -> 0.03, 0.015 -> 0.02
      {-5, 50, {-3}},        // -0.025 -> -0.03
      {33333, 33, {11000}},  // 109.9989 -> 110.00
      {0, 0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.charge);
    test::Child child("ANA");
    child.procenat = c.percent;
    OpenAccount acc(child);
    // The charge is set straight on the RACUN work copy, under record 2.
    acc.row().putNumber("ZADUZENJE", c.charge);
    for (int64_t want : c.runs) {
      ScriptedScreen screen;
      screen.yes();
      OBRACUN(acc.link);
      EXPECT_EQ(screen.kinds(), "question information");
      EXPECT_EQ(acc.row().getNumber("ZADUZENJE"), want);
      // Each run also sets the row's percentage to the card's percentage.
      EXPECT_EQ(acc.row().getNumber("PROCENAT"), c.percent);
    }
  }
}

TEST(Percentage, RecalculationTexts) {
  test::Child child("ANA");
  child.procenat = 60;
  OpenAccount acc(child);
  ScriptedScreen screen;
  screen.yes();
  OBRACUN(acc.link);
  ASSERT_EQ(screen.kinds(), "question information");
  EXPECT_EQ(screen.calls()[0].text,
            "Upisano zaduženje naknadom 690.00;Preračunava se na procenat 60;"
            "upisan u registar karton.60;");
  EXPECT_EQ(screen.calls()[0].title, "Korekcija upisanog zaduženja");
  // 69000 × 60 / 100 = 41400, shown as 414.00.
  EXPECT_EQ(screen.calls()[1].text, "Zaduženje: 690.00 preračunato na procenat 60 = 414.00");
  EXPECT_EQ(acc.refreshes, 1);

  // "No" changes nothing; a correction before it gives the new card percentage.
  screen.no();
  OBRACUN(acc.link);
  // "No" leaves the 41400 from the first run.
  EXPECT_EQ(acc.row().getNumber("ZADUZENJE"), 41400);
  screen.yes().enter("50").yes();
  PROCENAT(acc.link);
  OBRACUN(acc.link);
  // The correction to 50 reaches the card, so the second run gives 41400 × 50 / 100 = 20700.
  EXPECT_EQ(acc.row().getNumber("ZADUZENJE"), 20700);
  EXPECT_EQ(acc.row().getNumber("PROCENAT"), 50);
  EXPECT_TRUE(screen.scriptDone());
}

TEST(Percentage, RecalculationRefusesWhatTheFieldCannotHold) {
  test::Child child("ANA");
  child.procenat = 999;
  OpenAccount acc(child);
  // 99999999999999 × 999 / 100 would need more digits than the field holds. The run refuses it,
  // and the charge and the row's percentage of 100 stay as they were.
  acc.row().putNumber("ZADUZENJE", 99999999999999);  // 999,999,999,999.99
  ScriptedScreen screen;
  screen.yes();
  OBRACUN(acc.link);
  EXPECT_EQ(screen.kinds(), "question error");
  EXPECT_EQ(acc.row().getNumber("ZADUZENJE"), 99999999999999);
  EXPECT_EQ(acc.row().getNumber("PROCENAT"), 100);
}

TEST(Percentage, AmountText) {
  EXPECT_EQ(amountText(69000), "690.00");
  EXPECT_EQ(amountText(5), "0.05");
  EXPECT_EQ(amountText(-10000), "-100.00");
  EXPECT_EQ(amountText(110400), "1104.00");
}

}  // namespace
}  // namespace kirav::accounts
