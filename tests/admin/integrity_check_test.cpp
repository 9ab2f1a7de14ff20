// The integrity check on a damaged store: orphan rows go, missing months and notes rows come,
// in card order; a second run changes nothing; a held table or a failing pack changes nothing
// and reports.
#include "admin/integrity_check.h"

#include <gtest/gtest.h>

#include "platform/xbase/sysio.h"
#include "support/oracles.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "upkeep_store.h"
#include "year_store.h"

namespace kirav::admin {
namespace {

using test::childCode;
using test::rowsOf;
using test::ScriptedScreen;
using V = std::vector<std::string>;

// Cards 1-4 (4 marked deleted); code 9 has no card. Card 1 has a row marked deleted before
// the check (month 4); card 2 has thirteen rows with month 3 twice and month 5 missing and no
// notes row; card 3 has no rows; card 4 lacks month 12. Orphans: two rows of code 9 and one
// with a blank VEZA.
void damagedStore(test::UpkeepStore& store) {
  store.fill([](xbase::WorkArea& k, xbase::WorkArea& f, xbase::WorkArea& d) {
    for (int c = 1; c <= 4; ++c) {
      test::appendCard(k, {.code = childCode(c), .name = "DETE " + std::to_string(c)});
      if (c == 4) k.deleteRecord();
      if (c != 2) test::appendNotesRow(d, childCode(c));
    }
    test::appendNotesRow(d, childCode(9));
    for (int m = 0; m <= 12; ++m) {
      test::appendAccountRow(f, childCode(1), m);
      if (m == 4) f.deleteRecord();
    }
    test::appendAccountRow(f, childCode(9), 0);
    for (int m = 0; m <= 12; ++m) test::appendAccountRow(f, childCode(2), m == 5 ? 3 : m);
    test::appendAccountRow(f, std::string(36, ' '), 1);
    for (int m = 0; m <= 11; ++m) test::appendAccountRow(f, childCode(4), m);
    test::appendAccountRow(f, childCode(9), 7);
  });
}

std::string row(int child, int month, const char* procenat = "") {
  return childCode(child) + "|" + std::to_string(month) + "|" + procenat + "|";
}

TEST(IntegrityCheck, RepairsTheLinksInThreePasses) {
  test::UpkeepStore store;
  damagedStore(store);
  ScriptedScreen screen;
  EXPECT_TRUE(KONTROLA());
  EXPECT_EQ(screen.kinds(),
            "information busy-on busy-off information busy-on busy-off information busy-on "
            "busy-off information");
  const auto infos = screen.callsOf("information");
  const QStringList texts = {"KONTROLA DA LI RAČUN IMA SVOJ KARTON",
                             "KONTROLA DA LI KARTON IMA ISPRAVAN RAČUN",
                             "Kontrola da li KARTON ima svoju BELEŽNICU", "OK"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(infos[i].text, texts[i]);
    EXPECT_EQ(infos[i].title, "KONTROLA I ISPRAVKA PODATAKA");
  }
  EXPECT_EQ(screen.callsOf("busy-on")[0].text, "Kontrola RAČUN-KARTON");
  EXPECT_EQ(screen.callsOf("busy-on")[1].text, "Kontrola KARTON-RAČUN");

  V expected;
  for (int m = 0; m <= 12; ++m)
    if (m != 4) expected.push_back(row(1, m));
  for (int m = 0; m <= 12; ++m) expected.push_back(row(2, m == 5 ? 3 : m));
  for (int m = 0; m <= 11; ++m) expected.push_back(row(4, m));
  // Appended in card order, months ascending; the thirteen-rows card gets its hole filled.
  expected.push_back(row(1, 4, "0"));
  expected.push_back(row(2, 5, "0"));
  for (int m = 0; m <= 12; ++m) expected.push_back(row(3, m, "0"));
  expected.push_back(row(4, 12, "0"));
  EXPECT_EQ(rowsOf(store.folder(), "FINANS", {"VEZA", "MESEC", "PROCENAT", "VD"}), expected);
  EXPECT_EQ(rowsOf(store.folder(), "DOSIJE", {"SIFRA", "NAME"}),
            (V{childCode(1) + "|", childCode(3) + "|", childCode(4) + "|", childCode(9) + "|",
               childCode(2) + "|"}));
  EXPECT_EQ(rowsOf(store.folder(), "KARTON", {"SIFRA"}).size(), 4u);
  EXPECT_EQ(test::checkStore(store.folder()), "");
  EXPECT_TRUE(xbase::workspace().areas().empty());

  // Nothing is left to repair.
  const std::string after = store.snapshot();
  ScriptedScreen again;
  EXPECT_TRUE(KONTROLA());
  EXPECT_EQ(store.snapshot(), after);
}

// A code padded with NUL bytes by another tool is the same code padded with blanks, as the
// account window finds a child's rows: no row is an orphan, no month or notes row is missing,
// and the stored codes stay as they were.
TEST(IntegrityCheck, NulAndBlankPaddedCodesAreOneCode) {
  test::YearStore store;
  const std::string folder = store.current();
  test::YearStore::fill(folder, test::mixedPadding());
  const V finans = test::storedCodes(folder, "FINANS", "VEZA");
  const V dosije = test::storedCodes(folder, "DOSIJE", "SIFRA");
  ScriptedScreen screen;
  EXPECT_TRUE(KONTROLA());
  EXPECT_EQ(screen.callsOf("information").back().text, "OK");
  EXPECT_EQ(test::storedCodes(folder, "FINANS", "VEZA"), finans);
  EXPECT_EQ(test::storedCodes(folder, "DOSIJE", "SIFRA"), dosije);
  for (uint32_t card = 1; card <= 3; ++card) EXPECT_EQ(test::rowsShown(folder, card), 13) << card;
}

TEST(IntegrityCheck, AHeldTableGivesItsNoticeAndChangesNothing) {
  test::UpkeepStore store;
  damagedStore(store);
  const std::string before = store.snapshot();
  for (const auto& [file, notice] : {std::pair{"KARTON.DBF", "KONTROLA KARTON"},
                                     {"FINANS.DBF", "KONTROLA FINANS"},
                                     {"DOSIJE.DBF", "BELEŽNICA"}}) {
    SCOPED_TRACE(file);
    test::LockHolder other({"open", store.file(file), "shared"});
    ASSERT_TRUE(other.ready());
    ScriptedScreen screen;
    EXPECT_FALSE(KONTROLA());
    EXPECT_EQ(screen.kinds(), "table-busy");
    EXPECT_EQ(screen.calls()[0].text, notice);
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
  EXPECT_EQ(store.snapshot(), before);
}

TEST(IntegrityCheck, AFailingPackEndsInTheErrorBoxWithoutOk) {
  test::UpkeepStore store;
  damagedStore(store);
  faults::failOn(faults::Op::Write, "FINANS.DBF.bak.tmp");
  ScriptedScreen screen;
  EXPECT_FALSE(KONTROLA());
  faults::clear();
  EXPECT_EQ(screen.kinds(), "information busy-on busy-off error");
  EXPECT_TRUE(screen.callsOf("error")[0].text.contains("FINANS.DBF"));
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

}  // namespace
}  // namespace kirav::admin
