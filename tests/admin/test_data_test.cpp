// The test-data generator: new codes, one notes row and thirteen balanced rows per card, dated
// in the clock's year; its own areas only; a held table leaves everything as it was.
#include "admin/test_data.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "data/store_check.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/sysio.h"
#include "support/oracles.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "upkeep_store.h"

namespace kirav::admin {
namespace {

using test::rowsOf;
using test::ScriptedScreen;
using V = std::vector<std::string>;

// ANA: kindergarten group 02 at 80 %; BOJAN: an unknown type at 0 %. Old rows and
// notes rows of both, and one of a code without a card, are thrown away.
void twoChildren(test::UpkeepStore& store) {
  store.fill([](xbase::WorkArea& k, xbase::WorkArea& f, xbase::WorkArea& d) {
    test::appendCard(k, {.code = test::childCode(1), .name = "ANA", .vrsta = "O", .grupa = "02",
                         .procenat = 80, .enrolled = *Date::fromYmd(2024, 9, 1)});
    test::appendCard(k, {.code = test::childCode(2), .name = "BOJAN", .vrsta = "X", .grupa = "01",
                         .procenat = 0});
    for (int c : {1, 2, 9}) {
      test::appendNotesRow(d, test::childCode(c), "stara beleška");
      test::appendAccountRow(f, test::childCode(c), 3);
    }
  });
}

TEST(TestData, GivesEveryCardNewCodeNotesAndBalancedAccount) {
  test::UpkeepStore store;
  twoChildren(store);
  clock::setFixed({*Date::fromYmd(2028, 3, 15), 10, 0, 0});  // a leap year
  // The caller's own area stays open and selected.
  xbase::Workspace& ws = xbase::workspace();
  ASSERT_NE(ws.use("SISTEM", xbase::OpenMode::Shared, "MOJA"), nullptr);
  const int mine = ws.currentNumber();
  ScriptedScreen screen;
  CUUID_MAKE();
  clock::clearFixed();
  EXPECT_EQ(screen.kinds(), "busy-on busy-off");
  EXPECT_EQ(ws.currentNumber(), mine);
  EXPECT_EQ(ws.areas().size(), 1u);
  ws.closeAll();

  const V codes = rowsOf(store.folder(), "KARTON", {"SIFRA"});
  ASSERT_EQ(codes.size(), 2u);
  for (const std::string& c : codes) {
    EXPECT_EQ(c.size(), 36u);
    EXPECT_NE(c, test::childCode(1));
    EXPECT_NE(c, test::childCode(2));
  }
  EXPECT_NE(codes[0], codes[1]);

  EXPECT_EQ(rowsOf(store.folder(), "DOSIJE", {"SIFRA", "NAME", "DATUM", "FLAG"}),
            (V{codes[0] + "|ANA|20240901|", codes[1] + "|BOJAN||"}));
  const std::string ana = std::string("ANA") + std::string(27, ' ');
  EXPECT_EQ(test::storedText(store.folder(), "DOSIJE", 1, "NOTES"),
            "15.03.2028\r\n" + ana + "  " + toCp1250(QStringLiteral("OBDANIŠTE")) + "-02\r\n ");
  EXPECT_EQ(test::storedText(store.folder(), "DOSIJE", 2, "NOTES"),
            "15.03.2028\r\nBOJAN" + std::string(25, ' ') + "  -01\r\n ");

  const V rows = rowsOf(store.folder(), "FINANS", {"VEZA", "MESEC", "VD", "OPIS", "PROCENAT",
                                                   "ZADUZENJE", "UPLATA", "DAT_ZADUZE",
                                                   "DAT_UPLATE", "STATUS", "REC"});
  ASSERT_EQ(rows.size(), 26u);
  const std::string zu = toCp1250(QStringLiteral("ZADUŽENJE"));
  EXPECT_EQ(rows[0], codes[0] + "|0|PS|PRENETO|100|100.00|100.00|20280101|20280116||");
  EXPECT_EQ(rows[1], codes[0] + "|1|ZU|" + zu + "|80|800.00|800.00|20280101|20280131||");
  EXPECT_EQ(rows[2], codes[0] + "|2|ZU|" + zu + "|80|800.00|800.00|20280201|20280229||");
  EXPECT_EQ(rows[12], codes[0] + "|12|ZU|" + zu + "|80|800.00|800.00|20281201|20281231||");
  EXPECT_EQ(rows[13], codes[1] + "|0|PS|PRENETO|100|100.00|100.00|20280101|20280116||");
  EXPECT_EQ(rows[15], codes[1] + "|2|ZU|" + zu + "|0|0.00|0.00|20280201|20280229||");
  EXPECT_EQ(test::checkStore(store.folder()), "");

  // A second run: new codes again, only its own rows.
  ScriptedScreen again;
  CUUID_MAKE();
  const V second = rowsOf(store.folder(), "KARTON", {"SIFRA"});
  EXPECT_NE(second[0], codes[0]);
  EXPECT_EQ(test::storedCount(store.folder(), "FINANS"), 26u);
  EXPECT_EQ(test::storedCount(store.folder(), "DOSIJE"), 2u);
}

TEST(TestData, AHeldTableLeavesEverythingAsItWas) {
  test::UpkeepStore store;
  twoChildren(store);
  const std::string before = store.snapshot();
  for (const auto& [file, notice] : {std::pair{"KARTON.DBF", "KARTON"},
                                     {"FINANS.DBF", "RAČUNI"}, {"DOSIJE.DBF", "DOSIJE"}}) {
    SCOPED_TRACE(file);
    test::LockHolder other({"open", store.file(file), "shared"});
    ASSERT_TRUE(other.ready());
    ScriptedScreen screen;
    CUUID_MAKE();
    EXPECT_EQ(screen.kinds(), "busy-on table-busy busy-off");
    EXPECT_EQ(screen.callsOf("table-busy")[0].text, notice);
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
  EXPECT_EQ(store.snapshot(), before);
}

TEST(TestData, AFailingFileEndsInTheErrorBox) {
  test::UpkeepStore store;
  twoChildren(store);
  faults::failOn(faults::Op::Write, "DOSIJE.DBT", EIO, -1, 2);
  ScriptedScreen screen;
  CUUID_MAKE();
  faults::clear();
  EXPECT_EQ(screen.kinds(), "busy-on error busy-off");
  EXPECT_TRUE(screen.callsOf("error")[0].text.contains("DOSIJE.DBT"));
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

// The index files are made by the index rebuild once the tables are closed (its pause shows
// it); a rebuild that fails names the file in the error box, says what was written and how the
// missing index files are made. The next start makes them.
TEST(TestData, TheIndexRebuildRunsAfterClosingAndItsFailureIsReported) {
  test::UpkeepStore store;
  twoChildren(store);
  test::writeBytes(store.file("KIRAV.INI"), "[KIRAV]\r\nPAUZA=1\r\n");
  {
    ScriptedScreen screen;
    const auto start = std::chrono::steady_clock::now();
    CUUID_MAKE();
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));  // 1 s a table
    EXPECT_EQ(screen.kinds(), "busy-on busy-off");
    EXPECT_EQ(test::checkStore(store.folder()), "");
  }
  test::writeBytes(store.file("KIRAV.INI"), "[KIRAV]\r\nPAUZA=0\r\n");
  faults::failOn(faults::Op::Write, "K_GRUPA.NTX");
  ScriptedScreen screen;
  CUUID_MAKE();
  faults::clear();
  EXPECT_EQ(screen.kinds(), "busy-on error busy-off");
  const QString text = screen.callsOf("error")[0].text;
  EXPECT_TRUE(text.startsWith("GREŠKA U RADU SA FAJLOM;" + QString::fromStdString(store.file("K_GRUPA.NTX"))))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(";Svako dete registra je dobilo novu šifru;Beleške i računi su ispražnjeni i popunjeni test podacima;Indeksi će "
                                           "biti napravljeni pri sledećem pokretanju programa;Možete ih napraviti "
                                           "i odmah: Rekonstrukcija i indeksiranje podataka")))
      << text.toStdString();
  EXPECT_EQ(test::storedCount(store.folder(), "FINANS"), 26u);
  EXPECT_TRUE(xbase::workspace().areas().empty());
  EXPECT_FALSE(sys::exists(store.file("K_GRUPA.NTX")));
  ScriptedScreen start;
  data::SISTEM();
  EXPECT_EQ(test::checkStore(store.folder()), "");
}

}  // namespace
}  // namespace kirav::admin
