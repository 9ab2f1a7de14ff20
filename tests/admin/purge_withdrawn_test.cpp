// The purge of withdrawn children: the list file, the removal of the listed cards with all
// their account and notes rows, the ends that change nothing, busy tables, and a removal
// killed midway that never leaves a row of a card that is gone.
#include "admin/purge_withdrawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <thread>
#include <tuple>

#include "admin/integrity_check.h"
#include "common/program_values.h"
#include "platform/files/tempfolder.h"
#include "platform/screen/screen.h"
#include "platform/text/cp1250.h"
#include "platform/xbase/date.h"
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

// A stays; B (withdrawn) has 14 account rows and two notes rows; C (withdrawn) has an unknown
// service type; D leaves in the future; E was marked deleted by an earlier operation and
// stays; F (withdrawn) has no account row and no notes row.
test::YearData register_() {
  test::YearData d;
  d.kids = {{code(1), "ANA", "O", "01"},
            {code(2), "BOJAN", "J", "02", "20250615"},
            {code(3), "CECA", "X", "01", "20250301"},
            {code(4), "DRAGAN", "O", "01", "20301231"},
            {code(5), "EMA", "Z", "03", {}, true},
            {code(6), "FILIP", "J", "01", "20250101"}};
  for (int c = 1; c <= 5; ++c)
    for (int m = 0; m < (c == 2 ? 14 : 13); ++m) d.rows.push_back({code(c), m % 13, 100 * m, 0});
  d.notes = {{code(1), "ana"}, {code(2), "prva"}, {code(3), "ceca"}, {code(2), "druga"}, {code(4), ""},
             {code(5), "ema"}};
  return d;
}

// The newest text file of this process's temporary folder: the list just written.
std::string lastReport() {
  std::filesystem::path newest;
  for (const auto& e : std::filesystem::directory_iterator(files::processTempFolder().toStdString()))
    if (e.path().extension() == ".txt" &&
        (newest.empty() || e.last_write_time() >= std::filesystem::last_write_time(newest)))
      newest = e.path();
  return newest.empty() ? std::string() : test::readBytes(newest.string());
}

std::string crlfLines(const QStringList& lines) {
  std::string out;
  for (const QString& l : lines) out += "\r\n" + toCp1250(l);
  return out;
}

struct PurgeTest : ::testing::Test {
  void SetUp() override { clock::setFixed({*Date::fromYmd(2025, 9, 1), 10, 0, 0}); }
  void TearDown() override { clock::clearFixed(); }
};

TEST_F(PurgeTest, ListsTheWithdrawnThenRemovesThemWithEveryRow) {
  YearStore store;
  YearStore::fill(store.current(), register_());
  ScriptedScreen screen;
  screen.yes().choose(screen::PrintChoice::Close).yes().password(test::kPassword3);
  SPISAK_ISPISANIH();
  QString kinds = "question busy-on busy-off print-choice question password progress-open";
  for (int i = 0; i < 6; ++i) kinds += " progress-step";
  kinds += " progress-close information";
  EXPECT_EQ(screen.kinds(), kinds);
  EXPECT_EQ(screen.callsOf("print-choice")[0].title, "STAMPA");
  EXPECT_EQ(screen.callsOf("progress-open")[0].text, "16");
  EXPECT_EQ(screen.calls().back().text, "ISPISANI SU OBRISANI IZ REGISTRA");
  EXPECT_EQ(programValues().BROJ_KARTONA, 6);

  // In service type and group order: J 01 (F), J 02 (B), O 01 (D), X 01 (C).
  auto line = [](int n, const char* name, const char* date, const char* type) {
    return QStringLiteral("%1 %2 Ispisano: %3 --- %4").arg(n, 7).arg(QString::fromLatin1(name), -30).arg(date).arg(type);
  };
  EXPECT_EQ(lastReport(),
            crlfLines({" ", "S P I S A K  I S P I S A N I H", QStringLiteral("IZ JASLICA, OBDANIŠTA I ZABAVIŠTA"),
                       "SA DATUMOM: 01.09.2025", " ", line(1, "FILIP", "01.01.2025", "JASLICE"),
                       line(2, "BOJAN", "15.06.2025", "JASLICE"), line(3, "DRAGAN", "31.12.2030", QStringLiteral("OBDANIŠTE").toUtf8()),
                       line(4, "CECA", "01.03.2025", ""), QString(74, u'='), "      4 ISPISANIH", "      2 OSTALIH",
                       "      6 UKUPAN BROJ", " "}));

  using V = std::vector<std::string>;
  EXPECT_EQ(test::rowsOf(store.current(), "KARTON", {"IME"}), (V{"ANA", "EMA"}));  // E's mark recalled
  std::set<std::string> veza;
  for (const std::string& r : test::rowsOf(store.current(), "FINANS", {"VEZA"})) veza.insert(r);
  EXPECT_EQ(veza, (std::set<std::string>{code(1), code(5)}));
  EXPECT_EQ(test::rowsOf(store.current(), "FINANS", {"VEZA"}).size(), 26u);
  EXPECT_EQ(test::rowsOf(store.current(), "DOSIJE", {"SIFRA"}), (V{code(1), code(5)}));
  EXPECT_EQ(test::storedText(store.current(), "DOSIJE", 2, "NOTES"), "ema");
  EXPECT_EQ(test::checkStore(store.current()), "");
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

// A leaving child loses every row the account window shows as his, whether another tool padded
// the codes of the card or of the rows with NUL bytes; the staying child keeps hers as stored,
// and the integrity check afterwards finds nothing to repair.
TEST_F(PurgeTest, RemovesTheRowsOfACodeNulOrBlankPadded) {
  YearStore store;
  const std::string folder = store.current();
  YearStore::fill(folder, test::mixedPadding());
  for (uint32_t card = 1; card <= 3; ++card) ASSERT_EQ(test::rowsShown(folder, card), 13) << card;
  ScriptedScreen screen;
  screen.yes().choose(screen::PrintChoice::Close).yes().password(test::kPassword3);
  SPISAK_ISPISANIH();
  EXPECT_EQ(screen.calls().back().text, "ISPISANI SU OBRISANI IZ REGISTRA");

  using V = std::vector<std::string>;
  V ana;
  for (int m = 0; m <= 12; ++m) ana.push_back(test::paddedCode(1, m < 7 ? ' ' : '\0'));
  const auto stored = [&] {
    return std::tuple{test::storedCodes(folder, "KARTON", "SIFRA"),
                      test::storedCodes(folder, "FINANS", "VEZA"),
                      test::storedCodes(folder, "DOSIJE", "SIFRA")};
  };
  EXPECT_EQ(stored(), std::tuple(V{test::paddedCode(1, '\0')}, ana, V{test::paddedCode(1, ' ')}));
  EXPECT_EQ(test::rowsShown(folder, 1), 13);

  const auto purged = stored();
  ScriptedScreen check;
  EXPECT_TRUE(KONTROLA());
  EXPECT_EQ(stored(), purged);
}

TEST_F(PurgeTest, EveryEndBeforeTheRemovalLeavesTheTablesAsTheyWere) {
  YearStore store;
  test::YearData d = register_();
  d.kids[4].deleted = false;  // no mark anywhere: the tables must come back byte for byte
  YearStore::fill(store.current(), d);
  const std::string k = store.current() + "/KARTON.DBF", f = store.current() + "/FINANS.DBF",
                    n = store.current() + "/DOSIJE.DBF";
  const std::string kb = test::readBytes(k), fb = test::readBytes(f), nb = test::readBytes(n);
  ScriptedScreen screen;
  screen.no();  // nothing opened: not even the index rebuild runs
  test::writeBytes(store.current() + "/K_IME.NTX", "stale");
  SPISAK_ISPISANIH();
  EXPECT_EQ(test::readBytes(store.current() + "/K_IME.NTX"), "stale");
  screen.yes().choose(screen::PrintChoice::Close).no();
  SPISAK_ISPISANIH();
  screen.yes().choose(screen::PrintChoice::Close).yes().password(QStringLiteral("pogresna"));
  SPISAK_ISPISANIH();
  // A list that cannot be written is not offered, and nobody is removed on its strength.
  screen.yes();
  faults::failOn(faults::Op::Write, ".txt", EIO, 1);
  SPISAK_ISPISANIH();
  faults::clear();
  EXPECT_EQ(screen.calls().back().kind, "error");
  EXPECT_TRUE(screen.callsOf("information").empty());
  EXPECT_EQ(test::readBytes(k), kb);
  EXPECT_EQ(test::readBytes(f), fb);
  EXPECT_EQ(test::readBytes(n), nb);
  EXPECT_TRUE(xbase::workspace().areas().empty());

  // Each table held elsewhere: its notice, nothing removed.
  const struct {
    const char* file;
    const char* notice;
  } cases[] = {{"KARTON.DBF", "KARTON"}, {"FINANS.DBF", "RAČUN"}, {"DOSIJE.DBF", "DOSIJE"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    test::LockHolder other({"open", store.current() + "/" + c.file, "shared"});
    ScriptedScreen busy;
    busy.yes();
    SPISAK_ISPISANIH();
    EXPECT_EQ(busy.calls().back().kind, "table-busy");
    EXPECT_EQ(busy.calls().back().text, QString::fromUtf8(c.notice));
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
  EXPECT_EQ(test::rowsOf(store.current(), "KARTON", {"IME"}).size(), 6u);
}

TEST_F(PurgeTest, NoWithdrawnChild) {
  YearStore store;
  YearStore::fill(store.current(), {{{code(1), "ANA"}}, {{code(1), 0}}, {}});
  ScriptedScreen screen;
  screen.yes().choose(screen::PrintChoice::Close);
  SPISAK_ISPISANIH();
  EXPECT_EQ(screen.kinds(), "question busy-on busy-off print-choice information");
  EXPECT_EQ(screen.calls().back().text, "NEMA ISPISANIH");
  EXPECT_EQ(screen.calls().back().title, "OK");
  EXPECT_EQ(lastReport(), crlfLines({" ", "S P I S A K  I S P I S A N I H", QStringLiteral("IZ JASLICA, OBDANIŠTA I ZABAVIŠTA"),
                                     "SA DATUMOM: 01.09.2025", " ", QString(74, u'='), "      0 ISPISANIH",
                                     "      1 OSTALIH", "      1 UKUPAN BROJ", " "}));
  EXPECT_EQ(test::rowsOf(store.current(), "KARTON", {"IME"}).size(), 1u);
}

// A write or pack that fails in the removal: the error box names the file, no success box, no
// row is left of a card that is gone, and a second run removes what the first left.
TEST_F(PurgeTest, AFailingFileInTheRemovalEndsWithTheErrorBox) {
  const struct {
    const char* file;
    faults::Op op;
  } cases[] = {{"DOSIJE.DBF", faults::Op::Write}, {"KARTON.DBF.bak", faults::Op::Rename}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    YearStore store;
    YearStore::fill(store.current(), register_());
    const std::string file = store.current() + "/" + c.file;
    ScriptedScreen screen;
    screen.yes().choose(screen::PrintChoice::Close).yes().password(test::kPassword3);
    faults::failOn(c.op, file, EIO, 1);
    SPISAK_ISPISANIH();
    faults::clear();
    ASSERT_EQ(screen.callsOf("error").size(), 1u);
    EXPECT_TRUE(screen.callsOf("error")[0].text.contains(QString::fromStdString(file)))
        << screen.callsOf("error")[0].text.toStdString();
    EXPECT_TRUE(screen.callsOf("information").empty());
    EXPECT_TRUE(xbase::workspace().areas().empty());
    EXPECT_EQ(test::rowsOf(store.current(), "KARTON", {"IME"}).size(), 6u);
    std::set<std::string> cards;
    for (const std::string& r : test::rowsOf(store.current(), "KARTON", {"SIFRA"})) cards.insert(r.substr(r[0] == '*'));
    for (const std::string& r : test::rowsOf(store.current(), "DOSIJE", {"SIFRA"}))
      EXPECT_TRUE(cards.count(r.substr(r[0] == '*'))) << r;

    screen.yes().choose(screen::PrintChoice::Close).yes().password(test::kPassword3);
    SPISAK_ISPISANIH();
    EXPECT_EQ(screen.calls().back().text, "ISPISANI SU OBRISANI IZ REGISTRA");
    EXPECT_EQ(test::rowsOf(store.current(), "KARTON", {"IME"}), (std::vector<std::string>{"ANA", "EMA"}));
    EXPECT_EQ(test::checkStore(store.current()), "");
  }
}

// The removal killed at random points: no FINANS or DOSIJE row of a card that is gone, and
// the three tables whole.
TEST_F(PurgeTest, ARemovalKilledMidwayNeverLeavesARowOfACardThatIsGone) {
  YearStore store;
  test::YearData d;
  for (int c = 1; c <= 3000; ++c) {
    d.kids.push_back({code(c), "DETE " + std::to_string(c), "O", "01", c % 4 == 0 ? "20250601" : ""});
    for (int m = 0; m <= 12; ++m) d.rows.push_back({code(c), m, 100, 0});
    d.notes.push_back({code(c), "beleska " + std::to_string(c)});
  }
  const std::string staging = store.current();
  YearStore::fill(staging, d);
  const auto original = YearStore::files(staging);
  std::mt19937 rng(16);
  long fullUs = 0;
  for (int round = 0; round < 10; ++round) {
    const long delayUs = round == 0 ? 0 : static_cast<long>(rng() % static_cast<unsigned long>(fullUs + 1));
    SCOPED_TRACE("kill after " + std::to_string(delayUs) + " us");
    test::LockHolder purge("kirav_admin_step", {"purge", staging});
    ASSERT_TRUE(purge.ready()) << purge.reply();
    if (round == 0) {
      const auto t0 = std::chrono::steady_clock::now();
      EXPECT_EQ(purge.readLine(), "done");
      fullUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      purge.kill();
    }
    purge.release();
    std::set<std::string> cards;
    for (const std::string& r : test::rowsOf(staging, "KARTON", {"SIFRA"})) cards.insert(r);
    for (const char* t : {"FINANS", "DOSIJE"})
      for (const std::string& r : test::rowsOf(staging, t, {t[0] == 'F' ? "VEZA" : "SIFRA"}))
        ASSERT_TRUE(cards.count(r.substr(r[0] == '*' ? 1 : 0))) << t << " " << r;
    if (round == 0) {
      EXPECT_EQ(cards.size(), 2250u);
    }
    for (const auto& [name, bytes] : original) test::writeBytes(staging + "/" + name, bytes);
  }
}

}  // namespace
}  // namespace kirav::admin
