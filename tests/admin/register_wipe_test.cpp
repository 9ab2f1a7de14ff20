// The register wipe: the three tables and the memo file emptied, the index files made anew and
// empty, SISTEM untouched; a held table, "no" or a refused password empty nothing.
#include "admin/register_wipe.h"

#include <gtest/gtest.h>

#include <chrono>

#include "data/store_check.h"
#include "platform/xbase/sysio.h"
#include "support/oracles.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "upkeep_store.h"

namespace kirav::admin {
namespace {

using test::ScriptedScreen;

// Fills two cards, each with one notes row of 700 characters and thirteen account rows for months
// 0 to 12, so FINANS holds 26 rows and the memo file has text for the wipe to drop.
void twoChildren(test::UpkeepStore& store) {
  store.fill([](xbase::WorkArea& k, xbase::WorkArea& f, xbase::WorkArea& d) {
    for (int c = 1; c <= 2; ++c) {
      test::appendCard(k, {.code = test::childCode(c), .name = "DETE"});
      test::appendNotesRow(d, test::childCode(c), std::string(700, 'n'));
      for (int m = 0; m <= 12; ++m) test::appendAccountRow(f, test::childCode(c), m);
    }
  });
}

TEST(RegisterWipe, EmptiesTheThreeTablesAndLeavesSistem) {
  test::UpkeepStore store;
  twoChildren(store);
  // SISTEM.DBF is read as raw bytes before the wipe, so the byte comparison afterwards shows the
  // wipe left it untouched.
  const std::string sistem = test::readBytes(store.file("SISTEM.DBF"));
  ScriptedScreen screen;
  // The scripted answers are used in order: yes for the question, then the upkeep password for the
  // prompt, which is why the kinds read question, password, information.
  screen.yes().password(test::kUpkeepPassword);
  EXPECT_TRUE(BRISANJE_REGISTRA());
  EXPECT_EQ(screen.kinds(), "question password information");
  // The question text is matched whole, with its vertical bar and semicolon separators as stored.
  EXPECT_EQ(screen.calls()[0].text,
            "Totalno brisanje|Pražnjenje;Baze podataka ovog programa;Prethodno arhivirajte "
            "podatke;napravite sigurnosnu kopiju;na nekom USB eksternom drajvu;");
  EXPECT_EQ(screen.calls()[0].title, "Brisanje podataka");
  EXPECT_EQ(screen.calls()[2].text, "BAZA PODATAKA JE ISPRAŽNJENA");
  EXPECT_EQ(screen.calls()[2].title, "OK");
  for (const char* t : {"KARTON", "FINANS", "DOSIJE"}) EXPECT_EQ(test::storedCount(store.folder(), t), 0u) << t;
  // The test takes 512 bytes for the memo file and 2048 bytes for each index file as the sizes of
  // empty files.
  EXPECT_EQ(test::readBytes(store.file("DOSIJE.DBT")).size(), 512u);
  for (const char* ntx : {"K_IME.NTX", "K_GRUPA.NTX", "K_UPIS.NTX", "F_VEZA.NTX"})
    EXPECT_EQ(test::readBytes(store.file(ntx)).size(), 2048u) << ntx;  // an empty index
  EXPECT_EQ(test::readBytes(store.file("SISTEM.DBF")), sistem);
  EXPECT_EQ(test::checkStore(store.folder()), "");
  EXPECT_TRUE(xbase::workspace().areas().empty());

  // Empty tables wipe the same way.
  ScriptedScreen again;
  // Wiping tables that are already empty still asks, checks the password and shows the success
  // box.
  again.yes().password(test::kUpkeepPassword);
  EXPECT_TRUE(BRISANJE_REGISTRA());
  EXPECT_EQ(again.kinds(), "question password information");
}

TEST(RegisterWipe, HeldDeclinedOrRefusedEmptiesNothing) {
  test::UpkeepStore store;
  twoChildren(store);
  const std::string before = store.snapshot();
  {
    // Another process holds KARTON.DBF shared; the question and password still come first, then
    // the held table gives the REGISTAR notice, a false result and no open area.
    test::LockHolder other({"open", store.file("KARTON.DBF"), "shared"});
    ASSERT_TRUE(other.ready());
    ScriptedScreen screen;
    screen.yes().password(test::kUpkeepPassword);
    EXPECT_FALSE(BRISANJE_REGISTRA());
    EXPECT_EQ(screen.kinds(), "question password table-busy");
    EXPECT_EQ(screen.callsOf("table-busy")[0].text, "REGISTAR");
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
  // Unlike a held table, declining or a wrong password returns true; declining ends at the
  // question, while a wrong password adds an error box.
  for (bool declined : {true, false}) {
    ScriptedScreen screen;
    if (declined)
      screen.no();
    else
      screen.yes().password("kriva");
    EXPECT_TRUE(BRISANJE_REGISTRA());
    EXPECT_EQ(screen.kinds(), declined ? "question" : "question password error");
  }
  // One snapshot after the held, declined and refused runs matches the one before, so none of the
  // three emptied anything.
  EXPECT_EQ(store.snapshot(), before);
}

TEST(RegisterWipe, AFailingZapEndsInTheErrorBoxWithoutTheSuccessBox) {
  test::UpkeepStore store;
  twoChildren(store);
  // Writes to FINANS.DBF.bak.tmp fail, so the zap of FINANS fails; FINANS keeps its 26 rows and
  // the error box replaces the success box.
  faults::failOn(faults::Op::Write, "FINANS.DBF.bak.tmp");
  ScriptedScreen screen;
  screen.yes().password(test::kUpkeepPassword);
  EXPECT_FALSE(BRISANJE_REGISTRA());
  faults::clear();
  EXPECT_EQ(screen.kinds(), "question password error");
  EXPECT_TRUE(screen.callsOf("error")[0].text.contains("FINANS.DBF"));
  EXPECT_EQ(test::storedCount(store.folder(), "FINANS"), 26u);
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

// The index files are made by the index rebuild once the tables are closed (its pause shows
// it); a rebuild that fails names the file, says that the tables were emptied and how the
// missing index files are made, and the success box does not follow. The next start makes them.
TEST(RegisterWipe, TheIndexRebuildRunsAfterClosingAndItsFailureIsReported) {
  test::UpkeepStore store;
  twoChildren(store);
  // PAUZA=1 makes the rebuild pause per table, so the elapsed time shows the rebuild ran after the
  // wipe.
  test::writeBytes(store.file("KIRAV.INI"), "[KIRAV]\r\nPAUZA=1\r\n");
  {
    ScriptedScreen screen;
    screen.yes().password(test::kUpkeepPassword);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(BRISANJE_REGISTRA());
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));  // 1 s a table
    EXPECT_EQ(screen.kinds(), "question password information");
  }
  // With the pause off and the store refilled, writes to F_VEZA.NTX fail, so the rebuild fails
  // after the tables are already emptied.
  test::writeBytes(store.file("KIRAV.INI"), "[KIRAV]\r\nPAUZA=0\r\n");
  twoChildren(store);
  faults::failOn(faults::Op::Write, "F_VEZA.NTX");
  ScriptedScreen screen;
  screen.yes().password(test::kUpkeepPassword);
  EXPECT_FALSE(BRISANJE_REGISTRA());
  faults::clear();
  EXPECT_EQ(screen.kinds(), "question password error");
  const QString text = screen.callsOf("error")[0].text;
  EXPECT_TRUE(text.startsWith("GREŠKA U RADU SA FAJLOM;" + QString::fromStdString(store.file("F_VEZA.NTX"))))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith(QStringLiteral(";Baza podataka je ispražnjena;Indeksi će biti napravljeni pri sledećem "
                                           "pokretanju programa;Možete ih napraviti i odmah: Rekonstrukcija i "
                                           "indeksiranje podataka")))
      << text.toStdString();
  // FINANS is empty while F_VEZA.NTX does not exist: the emptying stands although the index was
  // not made.
  EXPECT_EQ(test::storedCount(store.folder(), "FINANS"), 0u);
  EXPECT_TRUE(xbase::workspace().areas().empty());
  EXPECT_FALSE(sys::exists(store.file("F_VEZA.NTX")));
  // data::SISTEM under a fresh scripted screen acts as the next start and makes the missing index
  // files, after which checkStore reports nothing.
  ScriptedScreen start;
  data::SISTEM();
  EXPECT_EQ(test::checkStore(store.folder()), "");
}

}  // namespace
}  // namespace kirav::admin
