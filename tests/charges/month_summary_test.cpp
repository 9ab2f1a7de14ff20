// The per-month summary: the exact file (months ascending, gaps left out, a negative
// difference, rows without a card), an empty FINANS, and FINANS held elsewhere.
#include "charges/month_summary.h"

#include <gtest/gtest.h>

#include "lists_store.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::charges {
namespace {

using screen::PrintChoice;
using test::ListsStore;
using test::ScriptedScreen;

// The rule is 61 dashes wide, the width of a month line: 7 for the month label, then 16 + 3 + 16 +
// 3 + 16 for the three amounts and their gaps.
const QString R = QString(61, u'-');

// Builds one month line: a 7-character label such as "01.....", then charge, payment and
// difference, each right-justified to 16 with three blanks between them.
QString month(const char* m, const char* z, const char* u, const char* s) {
  return QString::fromUtf8(m) + QString::fromUtf8(z).rightJustified(16) + QStringLiteral("   ") +
         QString::fromUtf8(u).rightJustified(16) + QStringLiteral("   ") +
         QString::fromUtf8(s).rightJustified(16);
}

// The whole expected report: "*", the title, a blank line, the ruled column heading, the month
// lines, then the total line between rules and a closing " ".
QStringList summary(const QStringList& months, const QString& totalRow) {
  QStringList l = {"*", "IZVEŠTAJ O ZADUŽENJU I UPLATAMA PO MESECIMA", " ", R,
                   "MESEC         ZADUŽENJE             UPLATA             STANJE", R};
  l << months << R << totalRow << R << " ";
  return l;
}

// Closes the print choice at once. It expects a busy indicator around the work, then one print
// choice titled LISTA, and no area left open. It returns the bytes of the new report.
std::string run(ScriptedScreen& screen) {
  screen.choose(PrintChoice::Close);
  const auto before = test::temporaryFiles();
  LISTA_ZADUZENJE_UPLATA_PO_MESECIMA();
  EXPECT_EQ(screen.kinds(), "busy-on busy-off print-choice");
  EXPECT_EQ(screen.callsOf("print-choice").at(0).title, "LISTA");
  EXPECT_TRUE(xbase::workspace().areas().empty());
  return test::newReport(before);
}

// Worked totals: month 00 adds child 2's 100000 and child 9's 5000 cents to 1,050.00, and month
// 02's deleted row (10000 charged, 30000 paid) gives -200.00. The total is 1050 + 690 + 100 + 1 =
// 1,841.00. The rows are given with month 12 first but print ascending, and months 03 to 11 have
// no line.
TEST(MonthSummary, ExactFile) {
  // Child 9 has no card and child 2's row of month 2 is marked deleted; both count all the same.
  ListsStore store({{.child = 1, .IME = "ANA", .VRSTA = "J", .GRUPA = "01", .DAT_ISPIS = "20250101"},
                    {.child = 2, .IME = "BOJAN", .VRSTA = "O", .GRUPA = "01"}},
                   {{1, 12, 100, 0}, {1, 1, 69000, 0}, {2, 0, 100000, 0}, {9, 0, 5000, 0},
                    {2, 2, 10000, 30000, true}});
  ScriptedScreen screen;
  EXPECT_EQ(run(screen),
            test::reportBytes(summary({month("00.....", "1,050.00", "0.00", "1,050.00"),
                                       month("01.....", "690.00", "0.00", "690.00"),
                                       month("02.....", "100.00", "300.00", "-200.00"),
                                       month("12.....", "1.00", "0.00", "1.00")},
                                      month("  .....", "1,841.00", "300.00", "1,541.00")),
                              8));
}

// With no rows only the zero total line remains between the rules.
TEST(MonthSummary, EmptyFinans) {
  ListsStore store({}, {});
  ScriptedScreen screen;
  EXPECT_EQ(run(screen),
            test::reportBytes(summary({}, month("  .....", "0.00", "0.00", "0.00")), 8));
}

// A shared open of FINANS by another process is already enough for the busy notice, which carries
// empty text. No report file is written and no area stays open.
TEST(MonthSummary, FinansHeldElsewhere) {
  ListsStore store({}, {{1, 1, 100, 0}});
  test::LockHolder other({"open", store.file("FINANS.DBF"), "shared"});
  ASSERT_TRUE(other.ready()) << other.reply();
  ScriptedScreen screen;
  const auto before = test::temporaryFiles();
  LISTA_ZADUZENJE_UPLATA_PO_MESECIMA();
  EXPECT_EQ(screen.kinds(), "table-busy");
  EXPECT_EQ(screen.calls().at(0).text, "");
  EXPECT_EQ(test::temporaryFiles(), before);
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

}  // namespace
}  // namespace kirav::charges
