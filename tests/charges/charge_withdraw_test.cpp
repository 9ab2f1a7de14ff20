// The charge withdrawal: the rows it clears, the marks it recalls, its report and boxes, and
// what a busy table or a failing write leaves.
#include "charges/charge_withdraw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "charge_store.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/workarea.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::charges {
namespace {

using screen::PrintChoice;
using test::ChargeStore;
using test::changed;
using test::kChargePassword;
using test::kRowFields;
using test::name30;
using test::ScriptedScreen;

// EMA's month-5 row is the family's one marked row.
std::vector<std::string> recalled(std::vector<std::string> rows) {
  for (std::string& r : rows)
    if (!r.empty() && r[0] == '*') r.erase(0, 1);
  return rows;
}

int marked(const std::vector<std::string>& rows) {
  return static_cast<int>(std::count_if(rows.begin(), rows.end(), [](const std::string& r) { return r[0] == '*'; }));
}

// The rows of the family after the withdrawal of JASLICE month 3: payments and their dates
// stay; FILIP's second month-3 row and EMA's row stay; every mark recalled.
std::vector<std::string> clearedMonth3(const std::vector<std::string>& before) {
  return changed(recalled(before), 3,
                 {{0, "0.00|0.00||"},
                  {1, "0.00|200.00||20260310"},
                  {2, "0.00|0.00||20260202"},
                  {3, "0.00|300.00||20260310"},
                  {5, "0.00|0.00||"},
                  {7, "0.00|0.00||"}});
}

// The withdrawal of JASLICE month 3 with the writes to FINANS failing after `skip` of them:
// the error box names the file, no report is offered, nothing is left behind.
void withdrawWithFailingWrite(const ChargeStore& store, int skip, const char* kinds) {
  faults::failOn(faults::Op::Write, "FINANS.DBF", EIO, -1, skip);
  ScriptedScreen screen;
  screen.enter("3").yes().password(kChargePassword);
  const bool result = ZADUZENJE_BRISI("JASLICE");
  faults::clear();
  EXPECT_FALSE(result);
  EXPECT_EQ(screen.kinds(), kinds);
  EXPECT_TRUE(screen.callsOf("error")[0].text.contains("FINANS.DBF"));
  test::expectLeftClean(store);
}

TEST(ChargeWithdraw, RowsReportAndBoxes) {
  ChargeStore store(test::family());
  const auto before = store.finans(kRowFields);
  ASSERT_EQ(marked(before), 1);
  const auto reports = test::temporaryFiles();
  ScriptedScreen screen;
  screen.enter("3").yes().password(kChargePassword).choose(PrintChoice::Close);
  EXPECT_TRUE(ZADUZENJE_BRISI("JASLICE"));

  EXPECT_EQ(screen.kinds(), "entry question password busy-on busy-off busy-on busy-off busy-on busy-off "
                            "information print-choice");
  const auto& c = screen.calls();
  EXPECT_EQ(c[0].title, "JASLICE");
  EXPECT_EQ(c[0].text, "Obriši Zaduženje za mesec:");
  EXPECT_EQ(c[1].text, "JASLICE;Brisanje zaduženja;mesečnom naknadom:;kod svih računa:;za mesec 3;");
  EXPECT_EQ(c[1].title, "JASLICE");
  EXPECT_EQ(c[5].text, "OPERACIJA U TOKU");
  EXPECT_EQ(c[7].text, "BRISANJE ZADUŽENJA");
  // The information box comes before the print choice.
  EXPECT_EQ(c[9].text, "Obrisan je Mesec 3");
  EXPECT_EQ(c[9].title, "JASLICE");
  EXPECT_EQ(c[10].title, "IZVEŠTAJ");

  EXPECT_EQ(store.finans(kRowFields), clearedMonth3(before));
  const QStringList expected = {
      " ",
      "SPISAK OBRISANIH ZADUŽENJA",
      "MESEC:  3",
      "VRSTA:  JASLICE",
      " ",
      "      1 " + name30("ĐURĐEVIĆ ANA") + " Iznos          100.00  ",
      "      2 " + name30("BOJAN ŠARIĆ") + " Iznos            0.00  ",
      "      3 " + name30("CECA") + " Iznos            0.00  ",
      "      4 " + name30("DEJAN") + " Iznos          500.00 ISPISAN",
      "      5 " + name30("FILIP") + " Iznos          400.00  ",
      "      6 " + name30("GORAN") + " Iznos            0.00  ",  // no row: no notice
      "      7 " + name30("HANA") + " Iznos            0.00 ISPISAN",
      QString(74, '='),
      "      7 OBRISANIH..................... Iznos         1000.00",
      " ",
  };
  EXPECT_EQ(test::newReportLines(reports), expected);
  test::expectLeftClean(store);
}

TEST(ChargeWithdraw, MonthWithoutRowsListsZeros) {
  ChargeStore store(test::family());
  const auto before = store.finans(kRowFields);
  const auto reports = test::temporaryFiles();
  ScriptedScreen screen;
  screen.enter("20").yes().password(kChargePassword).choose(PrintChoice::Close);
  EXPECT_TRUE(ZADUZENJE_BRISI("JASLICE"));
  EXPECT_EQ(screen.callsOf("information")[0].text, "Obrisan je Mesec 20");
  EXPECT_EQ(store.finans(kRowFields), recalled(before));
  const QStringList lines = test::newReportLines(reports);
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines[2], "MESEC:  20");
  for (int i = 5; i < 12; ++i) EXPECT_TRUE(lines[i].mid(39, 21) == "Iznos            0.00") << lines[i].toStdString();
  EXPECT_EQ(lines[13], "      7 OBRISANIH..................... Iznos            0.00");
  test::expectLeftClean(store);
}

// "No" to either question or a cancelled entry: nothing changed, the marks included.
TEST(ChargeWithdraw, MonthZeroQuestionAndWaysOut) {
  ChargeStore store(test::family());
  const std::string finans = test::readBytes(store.file("FINANS.DBF"));
  {
    ScriptedScreen screen;
    screen.enter("0").yes().no();
    EXPECT_TRUE(ZADUZENJE_BRISI("OBDANISTE"));
    EXPECT_EQ(screen.kinds(), "entry question question");
    EXPECT_EQ(screen.calls()[2].title, "STOP OBDANISTE");
    EXPECT_EQ(screen.calls()[2].text,
              "Mesec 0 čuva podatke o PRENETOM STANJU iz prethodne poslovne godine,;"
              "odnosno početno stanje svakog računa za ovu poslovnu godinu.;"
              "Automatskim upisom zaduženja za mesec 0, ovi podaci početnog stanja;"
              "biće uništeni i zamenjeni zadatim iznosom zaduženja 0;"
              "Brišite zaduženje za mesec 0 samo kada vam početno stanje ne treba.;");
  }
  {
    ScriptedScreen screen;
    screen.cancel();
    EXPECT_TRUE(ZADUZENJE_BRISI("OBDANISTE"));
    EXPECT_EQ(screen.kinds(), "entry");
  }
  {
    ScriptedScreen screen;
    screen.enter("4").yes().password("kriva");
    EXPECT_FALSE(ZADUZENJE_BRISI("OBDANISTE"));
    EXPECT_EQ(screen.kinds(), "entry question password error");
  }
  EXPECT_EQ(test::readBytes(store.file("FINANS.DBF")), finans);
  test::expectLeftClean(store);
}

// A busy FINANS changes nothing; a busy KARTON stops the withdrawal after the marks have
// been recalled, with no charge cleared.
TEST(ChargeWithdraw, BusyTables) {
  const struct {
    const char* file;
    const char* mode;
    bool marksRecalled;
  } cases[] = {{"FINANS.DBF", "shared", false}, {"KARTON.DBF", "exclusive", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    ChargeStore store(test::family());
    const auto before = store.finans(kRowFields);
    test::LockHolder other({"open", store.file(c.file), c.mode});
    ASSERT_TRUE(other.ready()) << other.reply();
    ScriptedScreen screen;
    screen.enter("3").yes().password(kChargePassword);
    EXPECT_FALSE(ZADUZENJE_BRISI("JASLICE"));
    EXPECT_EQ(screen.kinds(), "entry question password busy-on busy-off busy-on busy-off table-busy");
    EXPECT_EQ(screen.callsOf("table-busy")[0].text, "");
    other.release();
    EXPECT_EQ(store.finans(kRowFields), c.marksRecalled ? recalled(before) : before);
    test::expectLeftClean(store);
  }
}

TEST(ChargeWithdraw, FailingWriteShowsTheFileAndOffersNothing) {
  ChargeStore store(test::family());
  // The recall of EMA's mark is the first write.
  withdrawWithFailingWrite(store, 0, "entry question password busy-on busy-off busy-on busy-off error");
}

// A write that fails in the walk itself, after the marks have been recalled and the first
// child's row cleared: that row stays cleared, no report is offered, and the same withdrawal
// afterwards completes the month.
TEST(ChargeWithdraw, FailingWriteInTheWalkThenWithdrawAgain) {
  ChargeStore store(test::family());
  const auto before = store.finans(kRowFields);
  // Two writes pass: the recall, then the first child's row.
  withdrawWithFailingWrite(store, 2,
                           "entry question password busy-on busy-off busy-on busy-off busy-on busy-off error");
  EXPECT_EQ(store.finans(kRowFields), changed(recalled(before), 3, {{0, "0.00|0.00||"}}));
  ScriptedScreen screen;
  screen.enter("3").yes().password(kChargePassword).choose(PrintChoice::Close);
  EXPECT_TRUE(ZADUZENJE_BRISI("JASLICE"));
  EXPECT_EQ(store.finans(kRowFields), clearedMonth3(before));
  test::expectLeftClean(store);
}

}  // namespace
}  // namespace kirav::charges
