// Orders of a work area: index files kept current by every write, navigation and seek in the
// controlling order under a filter.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "platform/xbase/error.h"
#include "platform/xbase/number.h"
#include "platform/xbase/sysio.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"
#include "support/index_entries.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace kirav::xbase {
namespace {

using test::entries;
using test::TempDir;

// Seven fields of character, date and numeric types; OPIS is written by no key and IZNOS carries
// two decimals.
const std::vector<FieldDef> kFields = {{"IME", 'C', 10}, {"VRSTA", 'C', 1}, {"GRUPA", 'C', 2},
                                       {"DAT", 'D', 8},  {"MESEC", 'N', 2}, {"IZNOS", 'N', 8, 2},
                                       {"OPIS", 'C', 5}};
// Each pair is an order name, which is also the stem of its file (O_IME is read back as
// O_IME.NTX), and its key expression; O_VM appends MESEC as two zero-padded digits to IME.
const std::vector<std::pair<std::string, std::string>> kOrders = {
    {"O_IME", "IME"}, {"O_GRUPA", "VRSTA+GRUPA"}, {"O_DAT", "DAT"},
    {"O_MESEC", "MESEC"}, {"O_IZNOS", "IZNOS"}, {"O_VM", "IME+STRZERO(MESEC,2)"}};

struct Rec {
  std::string ime, vrsta, grupa;
  Date dat;
  int64_t mesec, iznos;
};

// Writes every field except OPIS into the current record, so OPIS keeps its appended value unless
// a test sets it.
void put(WorkArea& a, const Rec& r) {
  a.putText("IME", r.ime);
  a.putText("VRSTA", r.vrsta);
  a.putText("GRUPA", r.grupa);
  a.putDate("DAT", r.dat);
  a.putNumber("MESEC", r.mesec);
  a.putNumber("IZNOS", r.iznos);
}

// Values that reach the edge cases of each key: repeated and empty names, names starting with high
// CP1250 bytes, blank VRSTA and GRUPA, about one empty date in six, months 0 to 12 and amounts
// from -100000 to 99999.
Rec randomRec(std::mt19937& rng) {
  static const char* names[] = {"Ana", "\x8A" "ana", "\xC8" "ika", "Zoran", "Ana", "", "Bojan", "\x8E" "ika"};
  Rec r;
  r.ime = names[rng() % 8];
  r.vrsta = std::string(1, "JOZ "[rng() % 4]);
  r.grupa = rng() % 5 == 0 ? "  " : "0" + std::to_string(rng() % 4);
  r.dat = rng() % 6 == 0 ? Date() : *Date::fromYmd(2020 + static_cast<int>(rng() % 6), 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28));
  r.mesec = rng() % 13;
  r.iznos = static_cast<int64_t>(rng() % 200000) - 100000;
  return r;
}

TEST(Orders, EveryOpenIndexStaysRightThroughMixedWrites) {
  TempDir dir;
  std::string path = dir.file("T.DBF");
  ASSERT_EQ(Table::create(path, kFields), LockResult::Ok);
  std::mt19937 rng(7);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Exclusive);
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(a->appendBlank());
    put(*a, randomRec(rng));
  }
  // The indexes are created after the data, so each first version is a fresh build.
  for (const auto& [name, expr] : kOrders) a->createIndex(name, expr);
  ws.closeAll();

  // Shared, as workstations write: appends, key changes, deletes, recalls, writes of other fields.
  a = ws.use(path, OpenMode::Shared);
  // All six orders are opened, so every write must keep all six current.
  for (const auto& o : kOrders) ASSERT_TRUE(a->openIndex(o.first));
  // The second order opened controls movement while the writes run.
  a->setOrder(2);
  for (int step = 0; step < 600; ++step) {
    int what = static_cast<int>(rng() % 5);
    if (what == 0) {
      ASSERT_TRUE(a->appendBlank());
      if (rng() % 3) put(*a, randomRec(rng));  // some stay blank
    } else {
      // Picks a random record from 1 to lastRec and locks it before writing in shared mode.
      a->goTo(1 + rng() % a->lastRec());
      ASSERT_TRUE(a->lockRecord());
      if (what == 1) put(*a, randomRec(rng));
      if (what == 2) a->putNumber("MESEC", static_cast<int64_t>(rng() % 13));
      // Deletes and recalls leave the entries in place; the fresh builds below hold one entry per
      // record, deleted ones included.
      if (what == 3) (rng() % 2) ? a->deleteRecord() : a->recall();
      if (what == 4) a->putText("OPIS", "x");
    }
    if (step % 7 == 0) a->skip();  // movement writes back; otherwise the next goTo does
    a->unlockAll();
  }
  a->commit();
  // Each index equals a fresh build from the table.
  std::map<std::string, std::vector<std::pair<std::string, uint32_t>>> now;
  // Each index is verified and its entries saved before the area is closed.
  for (int i = 1; i <= a->orderCount(); ++i) {
    a->index(i).verify();
    now[a->orderName(i)] = entries(a->index(i));
  }
  ws.closeAll();
  a = ws.use(path, OpenMode::Exclusive);
  for (const auto& [name, expr] : kOrders) {
    SCOPED_TRACE(name);
    // The rebuild is the order created last, so index(orderCount()) is it.
    a->createIndex(name + "2", expr);
    auto fresh = entries(a->index(a->orderCount()));
    // One entry per record, whatever its deleted state.
    EXPECT_EQ(fresh.size(), a->lastRec());
    EXPECT_EQ(now[name], fresh);
  }
}

// A small KARTON-like table with the orders open.
struct Fixture {
  TempDir dir;
  Workspace ws;
  WorkArea* a = nullptr;
  // Creates T.DBF exclusively and appends the records in order, so record n is recs[n-1]; then all
  // six orders are built.
  explicit Fixture(const std::vector<Rec>& recs) {
    std::string path = dir.file("T.DBF");
    EXPECT_EQ(Table::create(path, kFields), LockResult::Ok);
    a = ws.use(path, OpenMode::Exclusive);
    for (const Rec& r : recs) {
      EXPECT_TRUE(a->appendBlank());
      put(*a, r);
    }
    for (const auto& [name, expr] : kOrders) a->createIndex(name, expr);
  }
  // Record numbers from top to end in the controlling order, or in record order under order 0.
  std::vector<uint32_t> walk() {
    std::vector<uint32_t> r;
    for (a->goTop(); !a->eof(); a->skip()) r.push_back(a->recNo());
    return r;
  }
  std::vector<uint32_t> walkBack() {
    std::vector<uint32_t> r;
    for (a->goBottom(); !a->bof(); a->skip(-1)) r.push_back(a->recNo());
    return r;
  }
};

Date d(int y, int m, int day) { return *Date::fromYmd(y, m, day); }

// Records 1 to 5 as marked; the expected walks below come from these rows.
const std::vector<Rec> kSmall = {
    {"Zoran", "O", "02", d(2024, 9, 1), 3, -1250},   // 1
    {"Ana", "J", "01", Date(), 12, 500},             // 2
    {"\x8A" "ana", "J", "02", d(2023, 1, 5), 0, 0},  // 3
    {"Ana", "O", "01", d(2024, 9, 1), 1, -99},       // 4
    {"Bojan", "Z", "01", d(2022, 3, 3), 10, 100000}, // 5
};

TEST(Orders, NavigationAndSeekInTheControllingOrder) {
  Fixture f(kSmall);
  WorkArea& a = *f.a;
  ASSERT_TRUE(a.setOrder("O_IME"));
  EXPECT_EQ(f.walk(), (std::vector<uint32_t>{2, 4, 5, 1, 3}));  // byte order: Š after Z
  EXPECT_EQ(f.walkBack(), (std::vector<uint32_t>{3, 1, 5, 4, 2}));
  a.setOrder("O_GRUPA");
  // VRSTA+GRUPA keys are J01 (2), J02 (3), O01 (4), O02 (1) and Z01 (5).
  EXPECT_EQ(f.walk(), (std::vector<uint32_t>{2, 3, 4, 1, 5}));
  EXPECT_TRUE(a.seek("J"));
  EXPECT_EQ(a.recNo(), 2u);
  EXPECT_TRUE(a.seek("J02"));
  EXPECT_EQ(a.recNo(), 3u);
  EXPECT_FALSE(a.seek("J03"));  // not found: the end position
  EXPECT_TRUE(a.eof());
  EXPECT_FALSE(a.seek("J03", true));  // soft: the next greater key
  EXPECT_FALSE(a.eof());
  EXPECT_EQ(a.recNo(), 4u);
  // ZZ is above every key, so even a soft seek ends at eof.
  EXPECT_FALSE(a.seek("ZZ", true));
  EXPECT_TRUE(a.eof());
  a.setOrder("O_DAT");
  EXPECT_EQ(f.walk(), (std::vector<uint32_t>{2, 5, 3, 1, 4}));  // the empty date first
  // Records 1 and 4 share 2024-09-01; the seek lands on the lower record number, 1.
  EXPECT_TRUE(a.seek(d(2024, 9, 1)));
  EXPECT_EQ(a.recNo(), 1u);
  EXPECT_TRUE(a.seek(Date()));
  EXPECT_EQ(a.recNo(), 2u);
  a.setOrder("O_IZNOS");
  // The amounts -1250, -99, 0, 500 and 100000 belong to records 1, 4, 3, 2 and 5.
  EXPECT_EQ(f.walk(), (std::vector<uint32_t>{1, 4, 3, 2, 5}));  // negatives below positives
  EXPECT_TRUE(a.seekNumber(-99));
  EXPECT_EQ(a.recNo(), 4u);
  a.setOrder("O_MESEC");
  // The months 0, 1, 3, 10 and 12 belong to records 3, 4, 1, 5 and 2.
  EXPECT_EQ(f.walk(), (std::vector<uint32_t>{3, 4, 1, 5, 2}));
  EXPECT_TRUE(a.seekNumber(10));
  EXPECT_EQ(a.recNo(), 5u);
  a.setOrder("O_VM");
  EXPECT_EQ(f.walk(), (std::vector<uint32_t>{4, 2, 5, 1, 3}));  // Ana 01 before Ana 12
  // The seek key is IME padded to its 10-byte width followed by the month as two digits, the
  // layout of an O_VM key.
  EXPECT_TRUE(a.seek(text::padRight("Ana", 10) + "12"));
  EXPECT_EQ(a.recNo(), 2u);

  // Under a filter: hidden records are stepped over, also by seek.
  a.setOrder("O_IME");
  a.setFilter([](const WorkArea& w) { return w.getText("VRSTA") != "J"; });
  // Records 2 and 3 have VRSTA J and drop out of both walks.
  EXPECT_EQ(f.walk(), (std::vector<uint32_t>{4, 5, 1}));
  EXPECT_EQ(f.walkBack(), (std::vector<uint32_t>{1, 5, 4}));
  EXPECT_TRUE(a.seek("Ana"));  // record 2 is hidden; record 4 still matches
  EXPECT_EQ(a.recNo(), 4u);
  EXPECT_FALSE(a.seek("\x8A"));  // only a hidden record has it
  EXPECT_TRUE(a.eof());
  a.goTop();
  // Skipping back from the first visible record sets bof and stays on that record, 4.
  a.skip(-1);
  EXPECT_TRUE(a.bof());
  EXPECT_EQ(a.recNo(), 4u);
  a.clearFilter();

  // A key change moves the record in the order: skip goes on from its new place.
  a.goTo(2);
  // Record 2's key moves from Ana to Zzz, between Zoran and Šana, and the next skip continues from
  // its new place.
  a.putText("IME", "Zzz");
  a.skip();
  EXPECT_EQ(a.recNo(), 3u);  // after "Zzz" comes "Šana"
  // Order 0 is record order; with no controlling index, seek throws.
  a.setOrder(0);
  EXPECT_EQ(f.walk(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_THROW(a.seek("x"), Error);
}

TEST(Orders, WritesThatTouchNoKeyLeaveTheIndexesAlone) {
  Fixture f(kSmall);
  f.ws.closeAll();
  std::string path = f.dir.file("T.DBF");
  WorkArea* a = f.ws.use(path, OpenMode::Shared);
  for (const auto& o : kOrders) ASSERT_TRUE(a->openIndex(o.first));
  std::map<std::string, std::string> before;
  // Raw bytes of each index file before the writes.
  for (const auto& o : kOrders) before[o.first] = test::readBytes(f.dir.file(o.first + ".NTX"));
  a->goTo(3);
  ASSERT_TRUE(a->lockRecord());
  a->putText("OPIS", "abc");
  a->putText("IME", "\x8A" "ana");  // the same value: no key changes
  a->unlockAll();
  // No file changed, so a write that leaves every key equal touches no index at all, not even its
  // header.
  for (const auto& o : kOrders) EXPECT_EQ(test::readBytes(f.dir.file(o.first + ".NTX")), before[o.first]) << o.first;
  ASSERT_TRUE(a->lockRecord());
  // MESEC is a key of O_MESEC and, through STRZERO, of O_VM, so those two files change while O_IME
  // does not.
  a->putNumber("MESEC", 4);
  a->unlockAll();
  EXPECT_NE(test::readBytes(f.dir.file("O_MESEC.NTX")), before["O_MESEC"]);
  EXPECT_NE(test::readBytes(f.dir.file("O_VM.NTX")), before["O_VM"]);
  EXPECT_EQ(test::readBytes(f.dir.file("O_IME.NTX")), before["O_IME"]);
}

TEST(Orders, WorkstationsWritingAtOnceKeepEveryIndexRight) {
  TempDir dir;
  std::string path = dir.file("W.DBF");
  ASSERT_EQ(Table::create(path, {{"K", 'C', 3}, {"N", 'N', 5}}), LockResult::Ok);
  {
    Workspace ws;
    WorkArea* a = ws.use(path, OpenMode::Exclusive);
    a->createIndex("W_K", "K");
    a->createIndex("W_N", "N");
  }
  // Three helper processes run the churn command at once on the shared table with both indexes,
  // each started from its own thread, and each must print only ready.
  std::string bin = std::string(KIRAV_BIN_DIR) + "/kirav_lockholder";
  std::vector<test::RunResult> results(3);
  std::vector<std::thread> peers;
  for (int i = 0; i < 3; ++i)
    peers.emplace_back([&, i] { results[static_cast<size_t>(i)] = test::run({bin, "churn", path, "1500", std::to_string(i + 1), "W_K", "W_N"}); });
  for (auto& t : peers) t.join();
  for (const auto& r : results) EXPECT_EQ(r.out, "ready\n") << r.err;
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Exclusive);
  ASSERT_TRUE(a->openIndex("W_K"));
  ASSERT_TRUE(a->openIndex("W_N"));
  // More than 300 records shows that the peers appended.
  EXPECT_GT(a->lastRec(), 300u);
  for (int o = 1; o <= 2; ++o) {
    a->index(o).verify();
    std::vector<std::pair<std::string, uint32_t>> want;
    a->setOrder(0);
    // The expected entries are built with each order's key builder over the record bytes, walked
    // in record order and then sorted as the index orders them.
    for (a->goTop(); !a->eof(); a->skip()) want.emplace_back(a->orderKey(o).build(a->recordBytes().data()), a->recNo());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(a->index(o)), want) << a->orderName(o);
  }
}

// An unknown field, a trailing plus, character plus date, STRZERO of a character field and UPPER
// all throw.
TEST(Orders, AKeyExpressionNamesFieldsOfTheTable) {
  Fixture f(kSmall);
  for (const char* bad : {"NOSUCH", "IME+", "IME+DAT", "STRZERO(IME,2)", "UPPER(IME)"})
    EXPECT_THROW(f.a->createIndex("BAD", bad), Error) << bad;
}

// A build killed midway leaves "<index>.<pid>.tmp"; the next build that holds the table alone
// knows no one else can be building it and erases such files, and nothing else.
TEST(Orders, ABuildHoldingTheTableAloneErasesWhatKilledBuildsLeft) {
  TempDir dir;
  ASSERT_EQ(Table::create(dir.file("T.DBF"), kFields), LockResult::Ok);
  // Both names follow "<index>.<pid>.tmp" for O_IME in either letter case; the others differ in
  // the index name, the pid part or the suffix.
  const std::vector<std::string> leftovers = {"O_IME.NTX.4242.tmp", "o_ime.ntx.17.TMP"};
  const std::vector<std::string> others = {"O_IME.NTX.tmp", "O_IME.NTX.bak.tmp", "O_IME.NTX.1x.tmp",
                                           "O_IMEX.NTX.4242.tmp", "O_DAT.NTX.4242.tmp"};
  for (const auto& n : leftovers) test::writeBytes(dir.file(n), "x");
  for (const auto& n : others) test::writeBytes(dir.file(n), "x");
  {
    // Shared: another workstation may be building the same index right now.
    Workspace ws;
    // A shared build must leave the leftovers, since their builds may still be running.
    ws.use(dir.file("T.DBF"), OpenMode::Shared)->createIndex("O_IME", "IME");
    for (const auto& n : leftovers) EXPECT_TRUE(sys::exists(dir.file(n))) << n;
  }
  Workspace ws;
  ws.use(dir.file("T.DBF"), OpenMode::Exclusive)->createIndex("O_IME", "IME");
  for (const auto& n : leftovers) EXPECT_FALSE(sys::exists(dir.file(n))) << n;
  for (const auto& n : others) EXPECT_TRUE(sys::exists(dir.file(n))) << n;
}

// The start-up sweep erases what builds of any workstation left when they were cut short, and
// nothing else: a file whose build still holds it, or one changed within the minute, stays.
TEST(Orders, TheStartUpSweepErasesAbandonedBuilds) {
  TempDir dir;
  const std::vector<std::string> abandoned = {"K_IME.NTX.4242.tmp", "f_veza.ntx.17.TMP"};
  const std::string building = "K_GRUPA.NTX.99.tmp", fresh = "K_UPIS.NTX.5.tmp";
  const std::vector<std::string> others = {"K_IME.NTX", "K_IME.NTX.tmp", "K_IME.NTX.bak.tmp",
                                           "K_IME.NTX.1x.tmp", "KARTON.DBF.12.tmp"};
  // The files are dated two minutes back, so only the name or a lock can keep them.
  auto writeOld = [&](const std::string& n) {
    test::writeBytes(dir.file(n), "x");
    std::filesystem::last_write_time(
        dir.file(n), std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2));
  };
  for (const auto& n : abandoned) writeOld(n);
  for (const auto& n : others) writeOld(n);
  writeOld(building);
  // This file is new, within the minute, and must stay.
  test::writeBytes(dir.file(fresh), "x");
  // The build of another workstation holds its file.
  int fd = sys::open(dir.file(building), O_RDWR);
  // A write lock on the share byte of the building file, as a running build holds it.
  ASSERT_EQ(sys::lockRange(fd, F_WRLCK, lockoffset::kShare, 1), 0);
  // Only the two abandoned files are erased, and the return value counts them.
  EXPECT_EQ(eraseAbandonedBuilds(dir.path()), 2);
  sys::close(fd);
  for (const auto& n : abandoned) EXPECT_FALSE(sys::exists(dir.file(n))) << n;
  for (const auto& n : others) EXPECT_TRUE(sys::exists(dir.file(n))) << n;
  EXPECT_TRUE(sys::exists(dir.file(building)));
  EXPECT_TRUE(sys::exists(dir.file(fresh)));
}

}  // namespace
}  // namespace kirav::xbase
