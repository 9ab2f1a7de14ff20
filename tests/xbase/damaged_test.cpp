// Damaged files give a clear error naming the file: never a crash, a hang or garbage.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "../support/ntx_pages.h"
#include "../support/tempdir.h"
#include "platform/xbase/error.h"
#include "platform/xbase/workarea.h"

namespace kirav::xbase {
namespace {

using test::TempDir;

void setByte(std::string& s, size_t at, int v) { s[at] = static_cast<char>(v); }

TEST(DamagedFiles, EachGivesAClearErrorNamingTheFile) {
  struct Case {
    const char* what;
    std::function<void(std::string& dbf, std::string& dbt)> damage;
    bool atMemoRead;  // the table opens; reading the memo fails
    bool namesMemo;
  } cases[] = {
      {"empty file", [](std::string& d, std::string&) { d.clear(); }, false, false},
      {"short header", [](std::string& d, std::string&) { d.resize(20); }, false, false},
      {"foreign version", [](std::string& d, std::string&) { setByte(d, 0, 0xF5); }, false, false},
      {"header longer than the file", [](std::string& d, std::string&) { setByte(d, 9, 0x40); }, false, false},
      {"record length disagrees", [](std::string& d, std::string&) { setByte(d, 10, 30); }, false, false},
      {"count past the end", [](std::string& d, std::string&) { setByte(d, 4, 3); }, false, false},
      {"count far past the end", [](std::string& d, std::string&) { setByte(d, 7, 0x7F); }, false, false},
      {"unknown field type", [](std::string& d, std::string&) { setByte(d, 32 + 11, 'X'); }, false, false},
      {"no fields", [](std::string& d, std::string&) { setByte(d, 32, 0x0D); }, false, false},
      {"memo pointer past the end",
       [](std::string& d, std::string&) { d.replace(d.size() - 11, 10, "       999"); }, true, true},
      {"memo pointer beyond 32 bits",
       [](std::string& d, std::string&) { d.replace(d.size() - 11, 10, "4294967297"); }, true, false},
      {"memo pointer not a number",
       [](std::string& d, std::string&) { d.replace(d.size() - 11, 10, "      1x2 "); }, true, false},
      {"memo file missing", [](std::string&, std::string& m) { m = "-"; }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string path = dir.file("D.DBF"), memo = dir.file("D.DBT");
    ASSERT_EQ(Table::create(path, {{"T", 'C', 5}, {"NOTES", 'M', 10}}), LockResult::Ok);
    {
      Workspace ws;
      WorkArea* a = ws.use(path, OpenMode::Exclusive);
      ASSERT_TRUE(a->appendBlank());
      a->putMemo("NOTES", "text");
    }
    std::string dbf = test::readBytes(path), dbt = test::readBytes(memo);
    c.damage(dbf, dbt);
    test::writeBytes(path, dbf);
    if (dbt == "-")
      std::remove(memo.c_str());
    else
      test::writeBytes(memo, dbt);
    Workspace ws;
    try {
      WorkArea* a = ws.use(path, OpenMode::Shared);
      ASSERT_NE(a, nullptr);
      EXPECT_TRUE(c.atMemoRead) << "opened";
      a->getMemo("NOTES");
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), c.namesMemo ? memo : path) << e.what();
    }
  }
}

// ---- The damage that once got through: a hang, memory without bound, a read past a buffer,
// undefined behaviour, records read shifted. Each fixture is a few pages; each gives the error
// naming the file within a second.

// T.DBF (IME C 10, IZNOS N 20.2) holding one record per name, in record order.
std::string tableOf(TempDir& dir, const std::vector<std::string>& names) {
  std::string path = dir.file("T.DBF");
  EXPECT_EQ(Table::create(path, {{"IME", 'C', 10}, {"IZNOS", 'N', 20, 2}}), LockResult::Ok);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Exclusive);
  for (const std::string& n : names) {
    EXPECT_TRUE(a->appendBlank());
    a->putText("IME", n);
  }
  return path;
}

// K.NTX on IME from hand-made pages.
std::string indexOf(TempDir& dir, uint32_t root, const std::vector<std::vector<test::NtxItem>>& pages) {
  std::string path = dir.file("K.NTX");
  test::writeBytes(path, test::ntxFile("IME", 10, root, pages));
  return path;
}

// One leaf holding B 1, C 2, A 3: the step after C goes back to A.
std::string keysOutOfOrder(TempDir& dir) {
  tableOf(dir, {"B", "C", "A"});
  return indexOf(dir, test::ntxPageAt(0), {{{0, 1, "B"}, {0, 2, "C"}, {0, 3, "A"}, {}}});
}

// Records 1 A, 3 B and 9 B in one leaf that lists record 9 twice: A 1, B 9, B 3, B 9.
std::string entryListedTwice(TempDir& dir) {
  tableOf(dir, {"A", "C", "B", "C", "C", "C", "C", "C", "B"});
  return indexOf(dir, test::ntxPageAt(0),
                 {{{0, 1, "A"}, {0, 9, "B"}, {0, 3, "B"}, {0, 9, "B"}, {}}});
}

// The same run of B first in the leaf: the walk starts on an entry listed twice.
std::string firstEntryListedTwice(TempDir& dir) {
  tableOf(dir, {"C", "C", "B", "C", "C", "C", "C", "C", "B"});
  return indexOf(dir, test::ntxPageAt(0), {{{0, 9, "B"}, {0, 3, "B"}, {0, 9, "B"}, {}}});
}

// Record 9 listed at the end of the left leaf and again in the right one, the root's B 3
// between them: A 1, B 9 | B 3 | B 9.
std::string entryListedTwiceAcrossPages(TempDir& dir) {
  tableOf(dir, {"A", "C", "B", "C", "C", "C", "C", "C", "B"});
  using test::ntxPageAt;
  return indexOf(dir, ntxPageAt(0),
                 {{{ntxPageAt(1), 3, "B"}, {ntxPageAt(2), 0, ""}},
                  {{0, 1, "A"}, {0, 9, "B"}, {}},
                  {{0, 9, "B"}, {}}});
}

// Record 9 listed before and after A 1: keys out of order, which a walk passes as they lie.
std::string entryListedTwiceAroundKeysOutOfOrder(TempDir& dir) {
  tableOf(dir, {"A", "C", "C", "C", "C", "C", "C", "C", "B"});
  return indexOf(dir, test::ntxPageAt(0), {{{0, 9, "B"}, {0, 1, "A"}, {0, 9, "B"}, {}}});
}

// Record 5 as the root's separator and again as the only entry of the right leaf: A 1 | C 5 |
// C 5. Going back from the last entry, the equal key beside it is the separator above the
// leaf's left edge.
std::string lastEntryListedAgainAsItsSeparator(TempDir& dir) {
  tableOf(dir, {"A", "B", "B", "B", "C"});
  using test::ntxPageAt;
  return indexOf(dir, ntxPageAt(0),
                 {{{ntxPageAt(1), 5, "C"}, {ntxPageAt(2), 0, ""}},
                  {{0, 1, "A"}, {}},
                  {{0, 5, "C"}, {}}});
}

// The leaf of A 1 on both sides of the root's B 2: a walk enters it again right after B 2,
// before any entry came twice.
std::string pageOnBothSidesOfASeparator(TempDir& dir) {
  tableOf(dir, {"A", "B"});
  using test::ntxPageAt;
  return indexOf(dir, ntxPageAt(0),
                 {{{ntxPageAt(1), 2, "B"}, {ntxPageAt(1), 0, ""}},
                  {{0, 1, "A"}, {}}});
}

// 21 pages, each branch listing the page below it twice: 2^21 entries for a walk that follows
// every listing.
std::string sharedPages(TempDir& dir) {
  tableOf(dir, {"A"});
  std::vector<std::vector<test::NtxItem>> pages = {{{0, 1, "A"}, {}}};
  for (size_t i = 1; i <= 20; ++i) {
    uint32_t below = test::ntxPageAt(i - 1);
    pages.push_back({{below, 1, "A"}, {below, 0, ""}});
  }
  return indexOf(dir, test::ntxPageAt(20), pages);
}

// The root's right child is a branch page without keys above the leaf of C.
std::string branchWithoutKeys(TempDir& dir) {
  tableOf(dir, {"A", "B", "C"});
  using test::ntxPageAt;
  return indexOf(dir, ntxPageAt(0),
                 {{{ntxPageAt(1), 2, "B"}, {ntxPageAt(2), 0, ""}},
                  {{0, 1, "A"}, {}},
                  {{ntxPageAt(3), 0, ""}},
                  {{0, 3, "C"}, {}}});
}

// Byte 17 of the IZNOS descriptor: 19 decimals in a width of 20.
std::string nineteenDecimals(TempDir& dir) {
  std::string path = tableOf(dir, {"A"});
  std::string b = test::readBytes(path);
  setByte(b, 64 + 17, 19);
  test::writeBytes(path, b);
  return path;
}

// The header length 2 short: the terminator falls outside it and records would start 2 bytes
// early.
std::string headerShortOfTheFields(TempDir& dir) {
  std::string path = tableOf(dir, {"A", "B"});
  std::string b = test::readBytes(path);
  setByte(b, 8, static_cast<unsigned char>(b[8]) - 2);
  test::writeBytes(path, b);
  return path;
}

WorkArea* openWithIndex(Workspace& ws, TempDir& dir, OpenMode mode = OpenMode::Shared) {
  WorkArea* a = ws.use(dir.file("T.DBF"), mode);
  EXPECT_NE(a, nullptr);
  EXPECT_TRUE(a->openIndex(dir.file("K.NTX")));
  return a;
}

TEST(DamagedFiles, RefusedWithinASecondNamingTheFile) {
  using Act = std::function<void(Workspace&, TempDir&)>;
  const Act skipToTheEnd = [](Workspace& ws, TempDir& dir) {
    WorkArea* a = openWithIndex(ws, dir);
    for (a->goTop(); !a->eof();) a->skip();
  };
  const Act topUnderAFilter = [](Workspace& ws, TempDir& dir) {
    WorkArea* a = openWithIndex(ws, dir);
    a->setFilter([](const WorkArea&) { return false; });
    a->goTop();
  };
  const Act locateNone = [](Workspace& ws, TempDir& dir) {
    openWithIndex(ws, dir)->locate([](const WorkArea&) { return false; });
  };
  const Act count = [](Workspace&, TempDir& dir) {
    NtxIndex::open(dir.file("K.NTX"), NtxIndex::Mode::Shared)->count();
  };
  const Act nextFromFirst = [](Workspace&, TempDir& dir) {
    auto x = NtxIndex::open(dir.file("K.NTX"), NtxIndex::Mode::Shared);
    for (auto e = x->first(); e; e = x->next(e->key, e->recno)) {
    }
  };
  const Act skipBackFromTheEnd = [](Workspace& ws, TempDir& dir) {
    WorkArea* a = openWithIndex(ws, dir);
    for (a->goBottom(); !a->bof();) a->skip(-1);
  };
  const Act changeTheKeyOfC = [](Workspace& ws, TempDir& dir) {
    WorkArea* a = ws.use(dir.file("T.DBF"), OpenMode::Exclusive);
    EXPECT_TRUE(a->openIndex(dir.file("K.NTX")));
    a->setOrder(0);
    a->goTo(3);
    a->putText("IME", "D");
    a->commit();
  };
  const Act removeC = [](Workspace&, TempDir& dir) {
    NtxIndex::open(dir.file("K.NTX"), NtxIndex::Mode::Exclusive)->remove("C", 3);
  };
  const Act readEveryNumber = [](Workspace& ws, TempDir& dir) {
    WorkArea* a = ws.use(dir.file("T.DBF"), OpenMode::Shared);
    for (a->goTop(); !a->eof(); a->skip()) a->getNumber("IZNOS");
  };
  const Act writeEveryName = [](Workspace& ws, TempDir& dir) {
    WorkArea* a = ws.use(dir.file("T.DBF"), OpenMode::Exclusive);
    for (a->goTop(); !a->eof(); a->skip()) a->putText("IME", "X");
  };
  struct Case {
    const char* what;
    std::function<std::string(TempDir&)> fixture;  // returns the file to be named
    Act act;
    const char* says;
  } cases[] = {
      {"keys out of order: skip", keysOutOfOrder, skipToTheEnd, "nisu po redu"},
      {"keys out of order: top under a filter", keysOutOfOrder, topUnderAFilter, "nisu po redu"},
      {"keys out of order: locate", keysOutOfOrder, locateNone, "nisu po redu"},
      {"entry listed twice: skip", entryListedTwice, skipToTheEnd, "navedena dva puta"},
      {"entry listed twice: skip back", entryListedTwice, skipBackFromTheEnd, "navedena dva puta"},
      {"entry listed twice: next", entryListedTwice, nextFromFirst, "navedena dva puta"},
      {"entry listed twice: count", entryListedTwice, count, "navedena dva puta"},
      {"first entry listed twice: skip", firstEntryListedTwice, skipToTheEnd, "navedena dva puta"},
      {"first entry listed twice: count", firstEntryListedTwice, count, "navedena dva puta"},
      {"entry listed twice across pages: skip", entryListedTwiceAcrossPages, skipToTheEnd,
       "navedena dva puta"},
      {"entry listed twice around keys out of order: count", entryListedTwiceAroundKeysOutOfOrder,
       count, "navedena dva puta"},
      {"last entry listed again as its separator: skip back", lastEntryListedAgainAsItsSeparator,
       skipBackFromTheEnd, "navedena dva puta"},
      {"page on both sides of a separator: count", pageOnBothSidesOfASeparator, count,
       "dostiže dva puta"},
      // The walk meets the first entry of the page listed again before it enters the page again.
      {"pages reached twice: count", sharedPages, count, "navedena dva puta"},
      {"pages reached twice: skip", sharedPages, skipToTheEnd, "navedena dva puta"},
      {"pages reached twice: locate", sharedPages, locateNone, "navedena dva puta"},
      {"branch without keys: key changed", branchWithoutKeys, changeTheKeyOfC, "nema ključeva"},
      {"branch without keys: removed", branchWithoutKeys, removeC, "nema ključeva"},
      {"19 decimals", nineteenDecimals, readEveryNumber, "IZNOS"},
      {"header short of the fields: read", headerShortOfTheFields, readEveryNumber, "dužine zaglavlja"},
      {"header short of the fields: write", headerShortOfTheFields, writeEveryName, "dužine zaglavlja"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string file = c.fixture(dir);
    std::string before = test::readBytes(file);
    Workspace ws;
    auto start = std::chrono::steady_clock::now();
    try {
      c.act(ws, dir);
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), file) << e.what();
      EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    ws.closeAll();
    EXPECT_EQ(test::readBytes(file), before) << "written";
  }
}

}  // namespace
}  // namespace kirav::xbase
