// The per-group summary: the exact file (13 sections with every group in each, a blank type,
// group "01" of two types, the lowest-numbered row of a child's month only), the empty
// register, shared opens beside another holder, and a table held alone.
#include "charges/group_summary.h"

#include <gtest/gtest.h>

#include "lists_store.h"
#include "platform/xbase/date.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/table.h"
#include "support/process.h"
#include "support/scripted_screen.h"

namespace kirav::charges {
namespace {

using screen::PrintChoice;
using test::ListsStore;
using test::ScriptedScreen;

const QString R = QStringLiteral("---------- ----- ---------------- ---------------- ----------------");

struct Amounts {
  const char *z = "0.00", *u = "0.00", *s = "0.00";
};

QString amounts(const Amounts& a) {
  return QString::fromUtf8(a.z).rightJustified(16) + u' ' + QString::fromUtf8(a.u).rightJustified(16) +
         u' ' + QString::fromUtf8(a.s).rightJustified(16);
}
QString group(const char* type, const char* grupa, const Amounts& a) {
  return QString::fromUtf8(type).leftJustified(10) + u' ' + QString::fromUtf8(grupa).leftJustified(5) +
         u' ' + amounts(a) + u' ';
}
QStringList closing(const char* caption, const Amounts& a) {
  return {R, QString::fromUtf8(caption).leftJustified(17) + amounts(a), R, " "};
}
QStringList heading(int month) {
  return {QStringLiteral("Predškolska ustanova").leftJustified(40), QString("Radost").leftJustified(40),
          QString("Beograd").leftJustified(40), "05.03.2026", "14:07:09",
          QStringLiteral("      SPISAK ZADUŽENJA I UPLATA PO GRUPAMA ZA MESEC %1")
              .arg(month, 2, 10, QChar(u'0')),
          "", R, QStringLiteral("Vrsta      Grupa        Zaduženje           Uplata  Stanje za grupu"),
          R};
}

class GroupSummary : public ::testing::Test {
 protected:
  void SetUp() override { clock::setFixed({*Date::fromYmd(2026, 3, 5), 14, 7, 9}); }
  void TearDown() override { clock::clearFixed(); }

  std::string run(ScriptedScreen& screen) {
    screen.choose(PrintChoice::Close);
    const auto before = test::temporaryFiles();
    EXPECT_TRUE(LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA());
    EXPECT_EQ(screen.callsOf("print-choice").at(0).title, "LISTA");
    EXPECT_TRUE(xbase::workspace().areas().empty());
    return test::newReport(before);
  }
};

TEST_F(GroupSummary, ExactFileBesideAnotherHolder) {
  ListsStore store(
      {{.child = 5, .IME = "EMA", .VRSTA = "O", .GRUPA = "01"},
       {.child = 2, .IME = "ANA", .VRSTA = "J", .GRUPA = "01"},
       {.child = 1, .IME = "NOVI", .VRSTA = "", .GRUPA = ""},
       {.child = 3, .IME = "BOJAN", .VRSTA = "J", .GRUPA = "02"},
       {.child = 4, .IME = "CECA", .VRSTA = "O", .GRUPA = "01", .DAT_ISPIS = "20250101",
        .deleted = true}},
      {{2, 0, 100000, 0}, {2, 1, 69000, 69000}, {4, 1, 30000, 0}, {2, 1, 500000, 0},
       {5, 1, 20000, 50000, true}, {1, 3, 100, 0}, {9, 1, 700, 0}});
  // CECA (withdrawn, card marked deleted) and EMA's row marked deleted count like the others.
  // Another workstation's register holds both tables shared.
  test::LockHolder karton({"open", store.file("KARTON.DBF"), "shared"});
  test::LockHolder finans({"open", store.file("FINANS.DBF"), "shared"});
  ASSERT_TRUE(karton.ready() && finans.ready());
  ScriptedScreen screen;
  const std::string bytes = run(screen);

  const auto section = [](int m, const Amounts& blank, const Amounts& j01, const Amounts& o01,
                          const Amounts& total) {
    QStringList l = heading(m);
    l << group("", "  ", blank) << group("JASLICE", "01", j01) << group("JASLICE", "02", {})
      << group("OBDANIŠTE", "01", o01) << closing("Ukupno:", total);
    return l;
  };
  QStringList want;
  want << section(0, {}, {"1,000.00", "0.00", "1,000.00"}, {}, {"1,000.00", "0.00", "1,000.00"});
  want << section(1, {}, {"690.00", "690.00", "0.00"}, {"500.00", "500.00", "0.00"},
                  {"1,190.00", "1,190.00", "0.00"});
  want << section(2, {}, {}, {}, {});
  want << section(3, {"1.00", "0.00", "1.00"}, {}, {}, {"1.00", "0.00", "1.00"});
  for (int m = 4; m <= 12; ++m) want << section(m, {}, {}, {}, {});
  want << closing("Svega:", {"2,191.00", "1,190.00", "1,001.00"});
  EXPECT_EQ(bytes, test::reportBytes(want, 8));
}

// Each month walks the cards under its own progress bar, thirteen in all; a group whose
// payments exceed its charges shows a negative difference.
TEST_F(GroupSummary, ProgressBarPerMonthAndNegativeDifference) {
  ListsStore store({{.child = 1, .IME = "ANA", .VRSTA = "Z", .GRUPA = "03"},
                    {.child = 2, .IME = "BOJAN", .VRSTA = "Z", .GRUPA = "03"}},
                   {{1, 5, 1000, 250000}, {2, 5, 2000, 0}});
  ScriptedScreen screen;
  const std::string bytes = run(screen);
  const Amounts may{"30.00", "2,500.00", "-2,470.00"};
  QStringList want;
  for (int m = 0; m <= 12; ++m)
    want << heading(m) << group("ZABAVIŠTE", "03", m == 5 ? may : Amounts{})
         << closing("Ukupno:", m == 5 ? may : Amounts{});
  want << closing("Svega:", may);
  EXPECT_EQ(bytes, test::reportBytes(want, 8));

  QStringList progress;
  for (const auto& c : screen.calls())
    if (c.kind.startsWith("progress")) progress << c.kind + u' ' + c.text;
  QStringList month = {"progress-open 2", "progress-step 2|1", "progress-step 2|2",
                       "progress-close "};
  QStringList thirteen;
  for (int m = 0; m <= 12; ++m) thirteen << month;
  EXPECT_EQ(progress, thirteen);
}

// A card another workstation adds once the cards have been read is not taken, and the progress
// bar counts only what was: its total is the pass's own, not the table's size afterwards.
TEST_F(GroupSummary, ACardAddedAfterThePassLeavesTheProgressTotalAlone) {
  ListsStore store({{.child = 1, .IME = "ANA", .VRSTA = "Z", .GRUPA = "03"},
                    {.child = 2, .IME = "BOJAN", .VRSTA = "Z", .GRUPA = "03"}},
                   {{1, 5, 1000, 0}});
  // Opened: FINANS, KARTON, K_GRUPA; then the rows are read, then the cards, then K_GRUPA is
  // walked for their order: the card comes in between.
  int stage = 0;
  bool added = false;
  faults::probe([&](faults::Op op, const std::string& path) {
    if (op != faults::Op::Read || added) return;
    const char* next[] = {"K_GRUPA.NTX", "FINANS.DBF", "KARTON.DBF", "K_GRUPA.NTX"};
    if (path.find(next[stage]) != std::string::npos) ++stage;
    if (stage < 4) return;
    added = true;
    const auto other = xbase::Table::open(store.folder() + "/KARTON.DBF", xbase::OpenMode::Shared);
    ASSERT_NE(other->appendBlank(), 0u);
    other->close();
  });
  ScriptedScreen screen;
  run(screen);
  faults::clear();
  ASSERT_TRUE(added);
  QStringList opened;
  for (const auto& c : screen.calls())
    if (c.kind == "progress-open" || c.kind == "progress-step") opened << c.text;
  EXPECT_EQ(opened.mid(0, 3), (QStringList{"2", "2|1", "2|2"}));
  EXPECT_EQ(opened.size(), 13 * 3);
}

TEST_F(GroupSummary, EmptyRegister) {
  ListsStore store({}, {{1, 1, 100, 0}});
  ScriptedScreen screen;
  QStringList want;
  for (int m = 0; m <= 12; ++m) want << heading(m) << closing("Ukupno:", {});
  want << closing("Svega:", {});
  EXPECT_EQ(run(screen), test::reportBytes(want, 8));
}

TEST_F(GroupSummary, TableHeldAloneGivesTheNoticeAndNoFile) {
  const struct {
    const char* table;
    const char* notice;
  } cases[] = {{"SISTEM.DBF", "SISTEM"}, {"FINANS.DBF", ""}, {"KARTON.DBF", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    ListsStore store({{.child = 1, .IME = "ANA", .VRSTA = "J", .GRUPA = "01"}}, {});
    test::LockHolder other({"open", store.file(c.table), "exclusive"});
    ASSERT_TRUE(other.ready()) << other.reply();
    ScriptedScreen screen;
    const auto before = test::temporaryFiles();
    EXPECT_FALSE(LISTA_ZADUZENJA_UPLATA_PO_GRUPAMA());
    EXPECT_EQ(screen.kinds(), "table-busy");
    EXPECT_EQ(screen.calls().at(0).text, QString::fromUtf8(c.notice));
    EXPECT_EQ(test::temporaryFiles(), before);
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
}

}  // namespace
}  // namespace kirav::charges
