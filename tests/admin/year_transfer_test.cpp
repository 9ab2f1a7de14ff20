// The year transfer: what the target year receives, the current year's tables as they were,
// the questions and boxes, busy tables on both sides, failures and crashes of the replacement
// that leave the target year wholly old or wholly new.
#include "admin/year_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/screen/guard.h"
#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/tableops.h"
#include "support/oracles.h"
#include "support/process.h"
#include "support/scripted_screen.h"
#include "support/store_builder.h"
#include "year_store.h"

namespace kirav::admin {
namespace {

using test::AccountRow;
using test::ScriptedScreen;
using test::YearStore;

std::string code(int n) { return test::childCode(n); }

// A: 300.00 brought in, charges 500.00, payments 600.00 -> debt 200.00. B (withdrawn): 1000.00
// against 1250.50 -> prepaid 250.50. C: 0. D: rows without a card, its month-0 row marked
// deleted. E: two month-0 rows. Rows are appended month by month, as the charge runs do.
test::YearData sample() {
  test::YearData d;
  d.kids = {{code(1), "ANA"}, {code(2), "BOJAN", "J", "02", "20250601"}, {code(3), "CECA", "Z", "03"},
            {code(5), "EMA"}};
  for (int m = 0; m <= 12; ++m) {
    d.rows.push_back({code(1), m, m == 0 ? 30000 : m == 1 ? 50000 : 0, m == 2 ? 60000 : 0});
    d.rows.push_back({code(2), m, m == 1 ? 100000 : 0, m == 2 ? 125050 : 0});
    d.rows.push_back({code(3), m, m == 1 ? 1000 : 0, m == 1 ? 1000 : 0});
  }
  d.rows.push_back({code(4), 0, 1234, 0, true});
  d.rows.push_back({code(4), 1, 0, 0, true});
  d.rows.push_back({code(5), 0, 50000 / 100, 0});
  d.rows.push_back({code(5), 0, 100, 0});
  d.notes = {{code(1), "alergija na jagode"}, {code(2), "beleška"}, {code(5), ""}};
  d.firm = "Pred\x9Akolska ustanova";
  return d;
}

QString amount16(const char* text) { return QStringLiteral("%1").arg(QString::fromLatin1(text), 16); }

// Files of a folder that a transfer must not leave: temporary copies and the set's files.
std::vector<std::string> leftovers(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("TMP_", 0) == 0 || n == xbase::kSetJournal || n == xbase::kSetMarker ||
        n.find(".bak") != std::string::npos || n.find(".new") != std::string::npos)
      out.push_back(n);
  }
  return out;
}

std::map<std::string, std::string> tables(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const char* f : {"FINANS.DBF", "KARTON.DBF", "DOSIJE.DBF", "DOSIJE.DBT", "SISTEM.DBF"})
    out[f] = test::readBytes(folder + "/" + f);
  return out;
}

// The script up to the third question: yes, password, the year, yes.
ScriptedScreen& upToTheTransfer(ScriptedScreen& s, const QString& year = QStringLiteral("2026")) {
  return s.yes().password(test::kPassword3).enter(year).yes();
}

TEST(YearTransfer, CarriesEveryBalanceAndCopiesTheRegisterNotesAndCompany) {
  YearStore store;
  YearStore::fill(store.current(), sample());
  std::filesystem::remove(store.target() + "/SISTEM.DBF");  // a table the target year lacks
  const auto before = YearStore::files(store.current());

  ScriptedScreen screen;
  bool busyMeanwhile = false;
  upToTheTransfer(screen).yes([&] {
    // While the third question waits the current year is still held.
    test::LockHolder other({"record", store.current() + "/FINANS.DBF", "1"});
    busyMeanwhile = other.busy();
  });
  PRENOS_STANJA();
  EXPECT_TRUE(busyMeanwhile);
  EXPECT_TRUE(screen.scriptDone());

  const int rows = 13 * 3 + 4;
  QString kinds = "question password entry question busy-on progress-open";
  for (int i = 0; i < rows; ++i) kinds += " progress-step";
  kinds += " progress-close busy-off busy-on busy-off question busy-on busy-off information";
  EXPECT_EQ(screen.kinds(), kinds);
  const auto questions = screen.callsOf("question");
  ASSERT_EQ(questions.size(), 3u);
  EXPECT_EQ(questions[0].text,
            "AUTOMATSKI PRENOS STANJA;iz 2025 u drugu poslovnu godinu; ;Prethodno arhivirajte podatke;"
            "napravite sigurnosnu kopiju;na nekom USB eksternom drajvu;");
  EXPECT_EQ(questions[1].text,
            QStringLiteral("PRENOS:;Prenos stanja registra dece,;prenos stanja beleški o deci,;"
                           "prenos stanja-salda računa dece,;prenos podataka o firmi:; ;  iz godine : 2025;"
                           "  u  godinu : 2026; ;Svi postojeći podaci u : 2026;zamenjuju se podacima iz : 2025;"));
  EXPECT_EQ(questions[2].title, QStringLiteral("PRENOS I POSTAVLJANJE POČETNOG STANJA"));
  EXPECT_EQ(questions[2].text,
            QStringLiteral("PRENOS-POSTAVLJANJE POČETNOG STANJA U 2026; ;Postojeće stanje u godini 2025;"
                           "Postojeće zaduženje/uplate.....") +
                amount16("1828.34") + amount16("1860.50") + QStringLiteral(";Postojeći saldo................") +
                amount16("-32.16") + QStringLiteral("; ;Početno stanje za godinu 2026;Za Prenos - zaduženje/uplate...") +
                amount16("218.34") + amount16("250.50") + QStringLiteral(";Za Prenos - saldo..............") +
                amount16("-32.16") + u';');
  const auto info = screen.callsOf("information");
  ASSERT_EQ(info.size(), 1u);
  EXPECT_EQ(info[0].title, QStringLiteral("Postavljeno je početno stanje (PS) za 2026"));
  EXPECT_EQ(info[0].text, QStringLiteral("POSTAVLJENO JE POČETNO STANJE (PS) ZA 2026;     Zaduženje: ") +
                              QString(12, u' ') + "218.34;     Uplata   : " + QString(12, u' ') + "250.50;");

  // The target's account rows in child-code order: the first month-0 row of each child carries
  // the balance, unmarked; every other row is emptied and keeps its mark, PROCENAT and STATUS.
  const std::string carried = "|0|%s|%s|20260101||100|A|PRENOS|PS", empty = "|%d|0.00|0.00|||50|I||";
  auto row = [](const std::string& c, const std::string& fmt, const char* z, const char* u) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt.c_str(), z, u);
    return c + buf;
  };
  auto month = [&](const std::string& c, int m) {
    char buf[80];
    std::snprintf(buf, sizeof buf, empty.c_str(), m);
    return c + buf;
  };
  std::vector<std::string> want;
  const char* balances[][2] = {{"200.00", "0.00"}, {"0.00", "250.50"}, {"0.00", "0.00"}};
  for (int c = 1; c <= 3; ++c) {
    want.push_back(row(code(c), carried, balances[c - 1][0], balances[c - 1][1]));
    for (int m = 1; m <= 12; ++m) want.push_back(month(code(c), m));
  }
  want.push_back(row(code(4), carried, "12.34", "0.00"));
  want.push_back("*" + month(code(4), 1));
  want.push_back(row(code(5), carried, "6.00", "0.00"));
  want.push_back(month(code(5), 0));
  EXPECT_EQ(test::rowsOf(store.target(), "FINANS",
                            {"VEZA", "MESEC", "ZADUZENJE", "UPLATA", "DAT_ZADUZE", "DAT_UPLATE", "PROCENAT",
                             "STATUS", "OPIS", "VD"}),
            want);

  // The register, the notes with their memo file and the company record are the current year's.
  for (const char* f : {"KARTON.DBF", "DOSIJE.DBF", "DOSIJE.DBT", "SISTEM.DBF"})
    EXPECT_EQ(test::readBytes(store.target() + "/" + f), before.at(f)) << f;
  EXPECT_EQ(test::checkStore(store.target()), "");
  // The current year is as it was; only its F_VEZA was made anew.
  auto after = YearStore::files(store.current());
  after.erase("F_VEZA.NTX");
  auto was = before;
  was.erase("F_VEZA.NTX");
  EXPECT_EQ(after, was);
  EXPECT_EQ(test::checkStore(store.current()), "");
  EXPECT_EQ(leftovers(store.current()), std::vector<std::string>{});
  EXPECT_EQ(leftovers(store.target()), std::vector<std::string>{});
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

TEST(YearTransfer, AChildWithoutAMonth0RowStopsTheTransferWhenItsBalanceIsNotZero) {
  YearStore store;
  test::YearData d = sample();
  d.rows.push_back({code(6), 3, 4500, 0});  // no month-0 row and a debt of 45.00
  d.rows.push_back({code(7), 3, 100, 100});  // no month-0 row, balance 0
  YearStore::fill(store.current(), d);
  const auto target = tables(store.target());
  ScriptedScreen screen;
  upToTheTransfer(screen);
  PRENOS_STANJA();
  const auto errors = screen.callsOf("error");
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].text, QStringLiteral("Stavka računa za mesec 00 nije nađena"));
  EXPECT_EQ(errors[1].text, errors[0].text);
  EXPECT_EQ(errors[2].text, QStringLiteral("SALDIRANJE RAČUNA NIJE USPELO - PONOVITI OPERACIJU"));
  EXPECT_EQ(errors[2].title, "STOP");
  EXPECT_TRUE(screen.callsOf("information").empty());
  EXPECT_EQ(tables(store.target()), target);
  EXPECT_EQ(leftovers(store.current()), std::vector<std::string>{});
}

TEST(YearTransfer, AChildsRowsAreOneAccountHoweverTheirCodesArePadded) {
  // ANA's rows are padded with blanks up to month 6 and with NUL bytes after it: one account.
  YearStore store;
  YearStore::fill(store.current(), test::mixedPadding());
  ScriptedScreen screen;
  upToTheTransfer(screen).yes();
  PRENOS_STANJA();
  EXPECT_TRUE(screen.callsOf("error").empty());
  const auto rows = test::rowsOf(store.target(), "FINANS", {"MESEC", "ZADUZENJE", "VD"});
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "0|78.00|PS"), 3);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "0|0.00|"), 0);
}

TEST(YearTransfer, TheTargetYearMustBeAnotherExistingYear) {
  YearStore store;
  YearStore::fill(store.current(), sample());
  const auto target = tables(store.target());
  const struct {
    const char* typed;
    QString error;
  } cases[] = {
      {"2025", QStringLiteral("Godine moraju biti različite")},
      {"2030", QStringLiteral("Otvorite poslovnu godinu 2030;iz operacije menija: ;   [Poslovna godina];"
                              "   [Promena poslovne godine];")},
      {"24", QStringLiteral("Otvorite poslovnu godinu 24;iz operacije menija: ;   [Poslovna godina];"
                            "   [Promena poslovne godine];")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedScreen screen;
    upToTheTransfer(screen, QString::fromLatin1(c.typed));
    PRENOS_STANJA();
    EXPECT_EQ(screen.kinds(), "question password entry question error");
    EXPECT_EQ(screen.calls().back().text, c.error);
    EXPECT_EQ(screen.calls().back().title, "STOP");
  }
  EXPECT_EQ(tables(store.target()), target);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(store.current()).parent_path() / "24"));
  // A cancelled entry or "no" ends without a word.
  ScriptedScreen screen;
  screen.yes().password(test::kPassword3).cancel();
  PRENOS_STANJA();
  screen.no();
  PRENOS_STANJA();
  EXPECT_EQ(screen.kinds(), "question password entry question");
}

TEST(YearTransfer, OnlyTheLastComponentOfTheFolderChanges) {
  // The program folder itself is called 2025: the year's text stands twice in the path.
  YearStore store("2025");
  ASSERT_EQ(std::filesystem::path(store.current()).parent_path(), std::filesystem::path(store.target()).parent_path());
  YearStore::fill(store.current(), sample());
  ScriptedScreen screen;
  upToTheTransfer(screen).yes();
  PRENOS_STANJA();
  ASSERT_EQ(screen.callsOf("information").size(), 1u);
  EXPECT_EQ(test::readBytes(store.target() + "/KARTON.DBF"), test::readBytes(store.current() + "/KARTON.DBF"));
  const std::string otherTree = store.current().substr(0, store.current().find("/2025/")) + "/2026";
  EXPECT_FALSE(std::filesystem::exists(otherTree));
}

TEST(YearTransfer, ABusyTableOnEitherSideStopsItWithNothingWritten) {
  YearStore store;
  YearStore::fill(store.current(), sample());
  const auto target = tables(store.target());
  const struct {
    bool current;
    const char* file;
    const char* notice;
  } cases[] = {{true, "FINANS.DBF", "RAČUNI"},      {true, "KARTON.DBF", "KARTON"},
               {true, "DOSIJE.DBF", "DOSIJE"},      {true, "SISTEM.DBF", "SISTEM"},
               {false, "FINANS.DBF", "RAČUNI 2026"}, {false, "KARTON.DBF", "KARTON 2026"},
               {false, "DOSIJE.DBF", "DOSIJE 2026"}, {false, "SISTEM.DBF", "SISTEM 2026"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + std::string(c.current ? " current" : " target"));
    test::LockHolder other({"open", (c.current ? store.current() : store.target()) + "/" + c.file, "shared"});
    ASSERT_TRUE(other.ready());
    ScriptedScreen screen;
    upToTheTransfer(screen);
    if (!c.current) screen.yes();
    PRENOS_STANJA();
    ASSERT_FALSE(screen.callsOf("table-busy").empty());
    EXPECT_EQ(screen.callsOf("table-busy").back().text, QString::fromUtf8(c.notice));
    EXPECT_TRUE(screen.callsOf("information").empty());
    EXPECT_EQ(tables(store.target()), target);
    EXPECT_EQ(leftovers(store.current()), std::vector<std::string>{});
    EXPECT_EQ(leftovers(store.target()), std::vector<std::string>{});
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
}

TEST(YearTransfer, AFailingReplacementLeavesTheTargetYearByteForByteAsItWas) {
  YearStore store;
  YearStore::fill(store.current(), sample());
  const auto target = tables(store.target());
  const struct {
    const char* file;
    faults::Op op;
    int skip;  // the first sync of a table's path is its recovery copy's
  } cases[] = {{"FINANS.DBF", faults::Op::Sync, 1}, {"SISTEM.DBF", faults::Op::Sync, 1},
               {"DOSIJE.DBF", faults::Op::Sync, 1}, {"DOSIJE.DBT", faults::Op::Sync, 1},
               {"KARTON.DBF", faults::Op::Sync, 1}, {"F_VEZA.NTX", faults::Op::Write, 0},
               {"K_UPIS.NTX", faults::Op::Write, 0}, {xbase::kSetJournal, faults::Op::Rename, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = store.target() + "/" + c.file;
    ScriptedScreen screen;
    upToTheTransfer(screen).yes();
    faults::failOn(c.op, path, EIO, 1, c.skip);
    PRENOS_STANJA();
    faults::clear();
    const auto errors = screen.callsOf("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith("PRENOS STANJA NIJE USPEO;" + QString::fromStdString(store.target())))
        << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.endsWith(";Podaci u godini 2026 nisu promenjeni;"));
    EXPECT_EQ(errors[0].title, "STOP");
    EXPECT_TRUE(screen.callsOf("information").empty());
    EXPECT_EQ(tables(store.target()), target);
    EXPECT_EQ(leftovers(store.current()), std::vector<std::string>{});
    EXPECT_EQ(leftovers(store.target()), std::vector<std::string>{});
  }
  // The file named is the one that failed.
  ScriptedScreen screen;
  upToTheTransfer(screen).yes();
  faults::failOn(faults::Op::Sync, store.target() + "/KARTON.DBF", EIO, 1, 1);
  PRENOS_STANJA();
  faults::clear();
  EXPECT_EQ(screen.callsOf("error").at(0).text.section(u';', 1, 1),
            QString::fromStdString(store.target() + "/KARTON.DBF"));
}

// A target table that cannot be held for the replacement (damaged, its memo file missing, of
// another structure) stops the transfer before anything is written; the box names it and says
// what to do, and once it is gone the transfer goes through.
TEST(YearTransfer, ADamagedTargetTableIsNamedAndOnceRemovedTheTransferGoesThrough) {
  YearStore store;
  YearStore::fill(store.current(), sample());
  const struct {
    const char* file;
    const char* gone;  // made missing ("" none)
    bool shortFile;    // else SISTEM.DBF's bytes: another structure
  } cases[] = {{"KARTON.DBF", "", true}, {"DOSIJE.DBF", "DOSIJE.DBT", false}, {"FINANS.DBF", "", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    YearStore::fill(store.target(), {{{"old-card", "STARI"}}, {{"old-card", 0, 700}},
                                     {{"old-card", "stara beleska"}}, "Stara firma"});
    const std::string path = store.target() + "/" + c.file;
    if (c.shortFile) test::writeBytes(path, std::string("\x03\x7e\x01", 3));
    if (*c.gone) std::filesystem::remove(store.target() + "/" + c.gone);
    else if (!c.shortFile) test::writeBytes(path, test::readBytes(store.target() + "/SISTEM.DBF"));
    const auto target = YearStore::files(store.target());
    ScriptedScreen screen;
    upToTheTransfer(screen).yes();
    PRENOS_STANJA();
    const auto errors = screen.callsOf("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "PRENOS STANJA NIJE USPEO;" + QString::fromStdString(path) +
                                  QStringLiteral(";Tabela je oštećena ili drugačije strukture;Uklonite je ili "
                                                 "arhivirajte pre ponovnog prenosa;Podaci u godini 2026 nisu "
                                                 "promenjeni;"));
    EXPECT_EQ(errors[0].title, "STOP");
    EXPECT_TRUE(screen.callsOf("information").empty());
    EXPECT_EQ(YearStore::files(store.target()), target);
    EXPECT_EQ(leftovers(store.current()), std::vector<std::string>{});
    EXPECT_TRUE(xbase::workspace().areas().empty());

    std::filesystem::remove(path);
    ScriptedScreen again;
    upToTheTransfer(again).yes();
    PRENOS_STANJA();
    EXPECT_TRUE(again.callsOf("error").empty());
    EXPECT_EQ(again.callsOf("information").size(), 1u);
    EXPECT_EQ(test::checkStore(store.target()), "");
  }
}

// A target table that cannot be opened for a system cause is not called damaged: the file error
// box names the file and the cause, and the target year stays as it was.
TEST(YearTransfer, ATargetTableThatCannotBeOpenedForASystemCauseIsNotCalledDamaged) {
  YearStore store;
  YearStore::fill(store.current(), sample());
  YearStore::fill(store.target(), {{{"old-card", "STARI"}}, {{"old-card", 0, 700}},
                                   {{"old-card", "stara beleska"}}, "Stara firma"});
  const std::string path = store.target() + "/KARTON.DBF";
  const auto target = YearStore::files(store.target());
  for (int err : {EACCES, EIO}) {
    SCOPED_TRACE(err);
    ScriptedScreen screen;
    upToTheTransfer(screen).yes();
    faults::failOn(faults::Op::Open, path, err);
    PRENOS_STANJA();
    faults::clear();
    const auto errors = screen.callsOf("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].text.startsWith("GREŠKA U RADU SA FAJLOM;" + QString::fromStdString(path) + u';'))
        << errors[0].text.toStdString();
    EXPECT_TRUE(errors[0].text.contains(kirav::errorText(Error(path, "open", err, "")).section(u';', -1)))
        << errors[0].text.toStdString();
    EXPECT_FALSE(errors[0].text.contains(QStringLiteral("oštećena"))) << errors[0].text.toStdString();
    EXPECT_TRUE(screen.callsOf("information").empty());
    EXPECT_EQ(YearStore::files(store.target()), target);
    EXPECT_EQ(leftovers(store.current()), std::vector<std::string>{});
    EXPECT_TRUE(xbase::workspace().areas().empty());
  }
}

// Once the replacement stands, a failing read of its sums is an error of its own: the box must
// not say that the target year is unchanged.
TEST(YearTransfer, AFailureAfterTheReplacementStandsDoesNotSayTheYearIsUnchanged) {
  YearStore store;
  YearStore::fill(store.current(), sample());
  const std::string finans = store.target() + "/FINANS.DBF";
  faults::probe([&](faults::Op op, const std::string& path) {
    // At the commit point every later read of the target's accounts fails.
    if (op == faults::Op::Rename && path.find(xbase::kSetMarker) != std::string::npos)
      faults::failOn(faults::Op::Read, finans);
  });
  ScriptedScreen screen;
  upToTheTransfer(screen).yes();
  PRENOS_STANJA();
  faults::clear();
  const auto errors = screen.callsOf("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_FALSE(errors[0].text.contains(QStringLiteral("nisu promenjeni"))) << errors[0].text.toStdString();
  EXPECT_TRUE(errors[0].text.contains(QString::fromStdString(finans))) << errors[0].text.toStdString();
  EXPECT_TRUE(screen.callsOf("information").empty());
  EXPECT_EQ(test::readBytes(store.target() + "/KARTON.DBF"), test::readBytes(store.current() + "/KARTON.DBF"));
  EXPECT_EQ(leftovers(store.target()), std::vector<std::string>{});
  EXPECT_TRUE(xbase::workspace().areas().empty());
}

// Another process replaces the target's set from a staging folder (steps 15 and 16 as the
// transfer runs them) and is killed at random points: the target year is afterwards wholly old
// or wholly new, each table readable by the independent readers, DBF and DBT together, and
// its index files matching or missing.
TEST(YearTransfer, AReplacementKilledAtAnyPointLeavesTheTargetYearOldOrNew) {
  YearStore store;
  test::YearData big = sample();
  for (int c = 10; c < 1500; ++c) {
    big.kids.push_back({code(c), "DETE " + std::to_string(c)});
    for (int m = 0; m <= 12; ++m) big.rows.push_back({code(c), m, 1000 * m, 500 * m});
    big.notes.push_back({code(c), std::string(600, 'n')});
  }
  const std::string staging = store.current() + "/../staging";
  std::filesystem::create_directories(staging);
  YearStore::fill(staging, big);
  const auto oldSet = tables(store.target()), newSet = tables(staging);
  std::mt19937 rng(15);
  int oldSeen = 0, newSeen = 0;
  long fullUs = 0;  // the first round runs to its end: the kills fall within its length
  for (int round = 0; round < 14; ++round) {
    // Spread over the whole replacement and a little beyond, each with some jitter.
    const long delayUs = round == 0 ? 0 : fullUs * (round - 1) / 11 + static_cast<long>(rng() % (fullUs / 11 + 1));
    SCOPED_TRACE("kill after " + std::to_string(delayUs) + " us");
    test::LockHolder replacer({"replaceset", staging, store.target(), "FINANS.DBF:F_VEZA=VEZA", "SISTEM.DBF",
                               "DOSIJE.DBF", "KARTON.DBF:K_IME=IME:K_GRUPA=VRSTA+GRUPA:K_UPIS=DAT_UPIS"});
    ASSERT_TRUE(replacer.ready()) << replacer.reply();
    if (round == 0) {
      const auto t0 = std::chrono::steady_clock::now();
      EXPECT_EQ(replacer.readLine(), "replaced");
      fullUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0).count();
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
      replacer.kill();
    }
    replacer.release();
    {
      xbase::Workspace ws;  // the next open settles what the crash left
      ASSERT_NE(ws.use(store.target() + "/SISTEM.DBF", xbase::OpenMode::Shared), nullptr);
    }
    const auto now = tables(store.target());
    ASSERT_TRUE(now == oldSet || now == newSet);
    (now == oldSet ? oldSeen : newSeen)++;
    // Missing index files are what the start-up check makes; present ones must match.
    xbase::Workspace ws;
    for (const auto& [table, indexes] : std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>{
             {"FINANS.DBF", {{"F_VEZA", "VEZA"}}},
             {"KARTON.DBF", {{"K_IME", "IME"}, {"K_GRUPA", "VRSTA+GRUPA"}, {"K_UPIS", "DAT_UPIS"}}}}) {
      xbase::WorkArea* a = ws.use(store.target() + "/" + table, xbase::OpenMode::Exclusive);
      ASSERT_NE(a, nullptr);
      for (const auto& [name, key] : indexes)
        if (!sys::exists(store.target() + "/" + name + ".NTX")) a->createIndex(name, key);
      ws.close(a);
    }
    EXPECT_EQ(test::checkStore(store.target()), "");
    EXPECT_EQ(leftovers(store.target()), std::vector<std::string>{});
    // Back to the old year for the next round.
    if (now == newSet) YearStore::fill(store.target(), {{{"old-card", "STARI"}}, {{"old-card", 0, 700}},
                                                        {{"old-card", "stara beleska"}}, "Stara firma"});
    ASSERT_EQ(tables(store.target()), oldSet);
  }
  EXPECT_GT(oldSeen, 0);
  EXPECT_GT(newSeen, 0);
  std::printf("replacement of %ld us killed: %d old, %d new\n", fullUs, oldSeen, newSeen);
}

}  // namespace
}  // namespace kirav::admin
