// The removal of the carried balances: every month-0 row cleared (deleted rows and rows
// without a card too), the month rows untouched, the totals in the box, a busy FINANS and
// failing writes or index builds.
#include "admin/carried_removal.h"

#include <gtest/gtest.h>

#include "platform/xbase/sysio.h"
#include "support/oracles.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "year_store.h"

namespace kirav::admin {
namespace {

using test::ScriptedScreen;
using test::YearStore;

std::string code(int n) { return test::childCode(n); }

// A brought a debt of 250.00, B a prepayment of 80.50, C has no card, D's month-0 row is
// marked deleted; each has month rows with charges and payments.
test::YearData carried() {
  test::YearData d;
  d.kids = {{code(1), "ANA"}, {code(2), "BOJAN"}, {code(4), "DRAGAN"}};
  d.rows = {{code(1), 0, 25000, 0}, {code(2), 0, 0, 8050}, {code(3), 0, 1500, 0}, {code(4), 0, 990, 0, true}};
  for (int c = 1; c <= 4; ++c)
    for (int m = 1; m <= 12; ++m) d.rows.push_back({code(c), m, 1000 * m, 700 * m, m == 5});
  return d;
}

const std::vector<std::string> kFields = {"VEZA", "MESEC", "ZADUZENJE", "UPLATA", "DAT_ZADUZE",
                                          "DAT_UPLATE", "PROCENAT", "STATUS", "OPIS", "VD", "REC"};

QString box(const char* z1, const char* u1, const char* z2, const char* u2) {
  auto a = [](const char* v) { return QStringLiteral("%1").arg(QString::fromLatin1(v), 18); };
  return QStringLiteral("OBRISANO POČETNO STANJE (PS) za 2025;Zaduženje (PS) pre brisanja:;   Zaduženje: ") +
         a(z1) + ";   Uplata   : " + a(u1) + QStringLiteral(";Zaduženje (PS) posle brisanja:;   Zaduženje: ") +
         a(z2) + ";   Uplata   : " + a(u2) + ";";
}

TEST(CarriedRemoval, ClearsEveryMonth0RowAndLeavesTheMonthRows) {
  YearStore store;
  YearStore::fill(store.current(), carried());
  const auto rowsBefore = test::rowsOf(store.current(), "FINANS", kFields);
  const std::string karton = test::readBytes(store.current() + "/KARTON.DBF");

  ScriptedScreen screen;
  screen.yes().password(test::kPassword3);
  PRENOS_STANJA_OBRISI();
  EXPECT_EQ(screen.kinds(), "question password busy-on busy-off information");
  EXPECT_EQ(screen.calls()[0].title, QStringLiteral("BRISANJE POČETNOG STANJA (PS) za 2025"));
  EXPECT_TRUE(screen.calls()[0].text.contains(QStringLiteral("brišu se se stavke (PS)")));
  EXPECT_EQ(screen.calls()[4].title, QStringLiteral("Obrisano je početno stanjE (PS) za 2025"));
  // The deleted row's 9.90 counts as well.
  EXPECT_EQ(screen.calls()[4].text, box("274.90", "80.50", "0.00", "0.00"));

  const auto rowsAfter = test::rowsOf(store.current(), "FINANS", kFields);
  ASSERT_EQ(rowsAfter.size(), rowsBefore.size());
  for (size_t i = 0; i < rowsAfter.size(); ++i) {
    if (i >= 4) {
      EXPECT_EQ(rowsAfter[i], rowsBefore[i]);  // month rows keep everything
      continue;
    }
    const std::string mark = i == 3 ? "*" : "";
    EXPECT_EQ(rowsAfter[i], mark + code(static_cast<int>(i) + 1) + "|0|0.00|0.00|||50|I|PRENETO|PS|100");
  }
  EXPECT_EQ(test::readBytes(store.current() + "/KARTON.DBF"), karton);
  EXPECT_EQ(test::checkStore(store.current()), "");

  // A second run finds nothing to clear and changes nothing.
  screen.clearCalls();
  screen.yes().password(test::kPassword3);
  PRENOS_STANJA_OBRISI();
  EXPECT_EQ(screen.calls().back().text, box("0.00", "0.00", "0.00", "0.00"));
  EXPECT_EQ(test::rowsOf(store.current(), "FINANS", kFields), rowsAfter);
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

TEST(CarriedRemoval, BusyOrFailingFilesEndWithoutTheSuccessBox) {
  YearStore store;
  YearStore::fill(store.current(), carried());
  const std::string finans = store.current() + "/FINANS.DBF";
  const std::string before = test::readBytes(finans);
  {
    test::LockHolder other({"open", finans, "shared"});
    ScriptedScreen screen;
    screen.yes().password(test::kPassword3);
    PRENOS_STANJA_OBRISI();
    EXPECT_EQ(screen.kinds(), "question password table-busy");
    EXPECT_EQ(screen.calls().back().text, QStringLiteral("RAČUNI"));
    EXPECT_EQ(test::readBytes(finans), before);
  }
  // "No" and a refused password change nothing either.
  {
    ScriptedScreen screen;
    screen.no();
    PRENOS_STANJA_OBRISI();
    screen.yes().password(QStringLiteral("pogresna"));
    PRENOS_STANJA_OBRISI();
    EXPECT_EQ(screen.kinds(), "question question password error");
    EXPECT_EQ(test::readBytes(finans), before);
  }
  // A failing write, or an index file that cannot be made: the error box names the file.
  for (const std::string& file : {finans, store.current() + "/F_VEZA.NTX"}) {
    SCOPED_TRACE(file);
    ScriptedScreen screen;
    screen.yes().password(test::kPassword3);
    faults::failOn(faults::Op::Write, file, EIO, 1);
    PRENOS_STANJA_OBRISI();
    faults::clear();
    ASSERT_EQ(screen.callsOf("error").size(), 1u);
    EXPECT_TRUE(screen.callsOf("error")[0].text.contains(QString::fromStdString(file)));
    EXPECT_TRUE(screen.callsOf("information").empty());
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
  // KARTON busy at the index rebuild is not reported: the box comes all the same.
  test::LockHolder other({"open", store.current() + "/KARTON.DBF", "shared"});
  ScriptedScreen screen;
  screen.yes().password(test::kPassword3);
  PRENOS_STANJA_OBRISI();
  EXPECT_EQ(screen.kinds(), "question password busy-on busy-off information");
}

}  // namespace
}  // namespace kirav::admin
