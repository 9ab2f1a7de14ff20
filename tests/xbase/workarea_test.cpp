// The table engine on real files: field round trips, navigation under a filter, the end
// position, and writes that change only what was put.
#include <gtest/gtest.h>

#include "platform/xbase/engines.h"
#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"
#include "../support/tempdir.h"

namespace kirav::xbase {
namespace {

using test::TempDir;

const std::vector<FieldDef> kMixed = {
    {"IME", 'C', 30}, {"IZNOS", 'N', 15, 2}, {"PROC", 'N', 3}, {"DATUM", 'D', 8},
    {"FLAG", 'L', 1}, {"NOTES", 'M', 10},    {"BYTES", 'C', 255}};

struct Row {
  std::string ime;
  int64_t iznos;
  int64_t proc;
  Date datum;
  bool flag;
  std::string notes;
};

std::string everyByte() {
  std::string s;
  for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

// Writes four rows that push each field type to its edges, reopens the table shared and checks
// that every value reads back unchanged.
TEST(WorkArea, EveryFieldTypeRoundTripsThroughTheFiles) {
  TempDir dir;
  Workspace ws;
  ws.setFolder(dir.path());
  ASSERT_EQ(Table::create(dir.file("MIX.DBF"), kMixed), LockResult::Ok);
  // -9999999999999 stores as -99999999999.99, which fills the 15-character IZNOS field exactly
  // with its sign; 99999999999999 is the largest positive value it holds.
  const std::vector<Row> rows = {
      {"\x8A" "AFRANOVI\xC6 \x8E" "ELJKO \xC8\xD0", 6278, 100, *Date::fromYmd(2026, 2, 28), true,
       "Prva linija\r\nDruga \x9A\x9E\xE6\xE8\xF0"},
      {"", -9999999999999, 0, Date(), false, ""},
      {"X", 99999999999999, 999, *Date::fromYmd(1999, 12, 31), false, std::string(1500, 'q')},
      {"   leading blanks", -5, -99, *Date::fromYmd(2000, 1, 1), true, "x"},
  };
  {
    WorkArea* a = ws.use("MIX", OpenMode::Exclusive);
    ASSERT_NE(a, nullptr);
    for (const Row& r : rows) {
      ASSERT_TRUE(a->appendBlank());
      a->putText("IME", r.ime);
      a->putNumber("IZNOS", r.iznos);
      // Field names resolve regardless of letter case: the value is written as "proc" and read
      // back as "PROC".
      a->putNumber("proc", r.proc);
      a->putDate("DATUM", r.datum);
      a->putLogical("FLAG", r.flag);
      a->putMemo("NOTES", r.notes);
      a->putText("BYTES", everyByte());
    }
    // Ending the exclusive use lets the same file be reopened shared under the new alias M2.
    ws.closeAll();
  }
  WorkArea* a = ws.use(dir.file("mix.dbf"), OpenMode::Shared, "M2");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->path(), dir.file("MIX.DBF"));  // found whatever the letter case
  EXPECT_EQ(a->lastRec(), rows.size());
  for (const Row& r : rows) {
    ASSERT_FALSE(a->eof());
    // Character fields come back padded with blanks to their full width of 30.
    EXPECT_EQ(a->getText("IME"), text::padRight(r.ime, 30));
    EXPECT_EQ(a->getNumber("IZNOS"), r.iznos);
    EXPECT_EQ(a->getNumber("PROC"), r.proc);
    EXPECT_EQ(a->getDate("DATUM"), r.datum);
    EXPECT_EQ(a->getLogical("FLAG"), r.flag);
    EXPECT_EQ(a->getMemo("NOTES"), r.notes);
    EXPECT_EQ(a->getText("BYTES"), everyByte());
    a->skip();
  }
  EXPECT_TRUE(a->eof());
  // After the last record the position is lastRec plus one, where every field reads as blank,
  // zero, the empty date or an empty memo.
  EXPECT_EQ(a->recNo(), rows.size() + 1);
  EXPECT_EQ(a->getText("IME"), std::string(30, ' '));
  EXPECT_EQ(a->getText("BYTES"), std::string(255, ' '));
  EXPECT_EQ(a->getNumber("IZNOS"), 0);
  EXPECT_TRUE(a->getDate("DATUM").empty());
  EXPECT_EQ(a->getMemo("NOTES"), "");
  // Empty memos are blank pointers; the stored numbers are in the field form.
  a->goTo(2);
  EXPECT_EQ(a->getText("NOTES"), std::string(10, ' '));
  // The stored form of -9999999999999 at 2 decimals uses all 15 positions.
  EXPECT_EQ(a->getText("IZNOS"), "-99999999999.99");
  a->goTo(1);
  // 6278 at 2 decimals is 62.78, right-aligned in the 15-character field.
  EXPECT_EQ(a->getText("IZNOS"), "          62.78");
  EXPECT_THROW(a->putNumber("PROC", 1000), Error);  // not locked, and would not fit either
  ASSERT_TRUE(a->lockRecord());
  // Holding the lock does not help, because 1000 does not fit a numeric field of width 3.
  EXPECT_THROW(a->putNumber("PROC", 1000), Error);
  EXPECT_THROW(a->getText("NOSUCH"), Error);
}

// A table of n records whose field N holds its record number.
void numbered(const TempDir& dir, const std::string& name, int n) {
  // N is wide enough for record numbers up to 99999; T is a three-character text field used by the
  // write test.
  ASSERT_EQ(Table::create(dir.file(name + ".DBF"), {{"N", 'N', 5}, {"T", 'C', 3}}), LockResult::Ok);
  Workspace ws;
  WorkArea* a = ws.use(dir.file(name), OpenMode::Exclusive);
  for (int i = 1; i <= n; ++i) {
    ASSERT_TRUE(a->appendBlank());
    a->putNumber("N", i);
  }
}

std::vector<int64_t> walk(WorkArea& a) {
  std::vector<int64_t> seen;
  // Under a filter, goTop and skip move only between visible records, so this collects the visible
  // N values in record order.
  for (a.goTop(); !a.eof(); a.skip()) seen.push_back(a.getNumber("N"));
  return seen;
}

TEST(WorkArea, NavigationUnderAFilterInRecordOrder) {
  TempDir dir;
  numbered(dir, "T", 2000);  // more than one read block
  Workspace ws;
  WorkArea* a = ws.use(dir.file("T"), OpenMode::Shared);
  ASSERT_EQ(walk(*a).size(), 2000u);
  // Numbers with remainder 3 mod 7 are 3, 10, …, 1998, which is (1998 - 3) / 7 + 1 = 286 records.
  a->setFilter([](const WorkArea& w) { return w.getNumber("N") % 7 == 3; });
  std::vector<int64_t> seen = walk(*a);
  ASSERT_EQ(seen.size(), 286u);
  EXPECT_EQ(seen.front(), 3);
  EXPECT_EQ(seen.back(), 1998);
  a->goBottom();
  EXPECT_EQ(a->recNo(), 1998u);
  // Two visible steps back from 1998 pass 1991 and land on 1984.
  a->skip(-2);
  EXPECT_EQ(a->recNo(), 1984u);
  // From 1984 the visible records 1991 and 1998 use two of the five steps, and the rest run past
  // the end to position 2001.
  a->skip(5);
  EXPECT_TRUE(a->eof());
  EXPECT_EQ(a->recNo(), 2001u);
  a->skip(-1);  // from the end position: the last visible record
  EXPECT_EQ(a->recNo(), 1998u);
  a->goTop();
  a->skip(-1);  // before the start: bof, still on the first visible record
  EXPECT_TRUE(a->bof());
  EXPECT_FALSE(a->eof());
  EXPECT_EQ(a->recNo(), 3u);
  a->goTo(5);  // goto ignores the filter
  EXPECT_EQ(a->getNumber("N"), 5);
  // locate starts from the top and honours the filter: 1001 to 1003 leave remainders 0 to 2, so
  // the first visible record above 1000 is 1004, and the next one, 1011, is 7 further on.
  EXPECT_TRUE(a->locate([](const WorkArea& w) { return w.getNumber("N") > 1000; }));
  EXPECT_EQ(a->recNo(), 1004u);
  EXPECT_TRUE(a->continueLocate([](const WorkArea& w) { return w.getNumber("N") > 1000; }));
  EXPECT_EQ(a->recNo(), 1011u);
  // Record 5 is hidden by the filter, so the search fails and leaves the area at the end position.
  EXPECT_FALSE(a->locate([](const WorkArea& w) { return w.getNumber("N") == 5; }));
  EXPECT_TRUE(a->eof());
  // When no record passes the filter, goTop lands on the end position with both eof and bof set.
  a->setFilter([](const WorkArea&) { return false; });
  a->goTop();
  EXPECT_TRUE(a->eof());
  EXPECT_TRUE(a->bof());
  EXPECT_EQ(a->recNo(), 2001u);
}

TEST(WorkArea, DeletedRowsStayVisibleAndAreRecalled) {
  TempDir dir;
  numbered(dir, "T", 3);
  Workspace ws;
  WorkArea* a = ws.use(dir.file("T"), OpenMode::Shared);
  a->goTo(2);
  ASSERT_TRUE(a->lockRecord());
  // Deleting requires the record lock taken just before.
  ASSERT_TRUE(a->deleteRecord());
  a->unlockAll();
  // Deleted records are not skipped during navigation; only the flag changes.
  EXPECT_EQ(walk(*a), (std::vector<int64_t>{1, 2, 3}));
  a->goTo(2);
  EXPECT_TRUE(a->deleted());
  // Records are numbered from 1, so record 2 starts one record length after the header, and its
  // first byte holds the deletion mark.
  EXPECT_EQ(test::readBytes(dir.file("T.DBF"))[a->table().headerLength() + a->table().recordLength()], '*');
  ASSERT_TRUE(a->lockRecord());
  a->recall();
  a->commit();
  a->goTo(2);
  EXPECT_FALSE(a->deleted());
}

TEST(WorkArea, AWriteChangesOnlyTheFieldsThatWerePut) {
  TempDir dir;
  numbered(dir, "T", 2);
  Workspace ws;
  WorkArea* a = ws.use(dir.file("T"), OpenMode::Shared, "A");
  WorkArea* b = ws.use(dir.file("T"), OpenMode::Shared, "B");
  a->goTo(1);  // a holds an old copy of record 1
  b->goTo(1);
  ASSERT_TRUE(b->lockRecord());
  b->putNumber("N", 77);
  b->unlockAll();
  // Area a locks the record while still holding its buffer from before b's change; the commit must
  // write only T so that b's 77 survives.
  ASSERT_TRUE(a->lockRecord(1));
  a->putText("T", "abc");
  a->commit();
  a->unlockAll();
  b->goTo(1);
  EXPECT_EQ(b->getNumber("N"), 77);
  EXPECT_EQ(b->getText("T"), "abc");
}

TEST(WorkArea, TheEndPositionTakesNoLockAndWritesNothing) {
  TempDir dir;
  // With zero records the area opens straight onto the end position.
  numbered(dir, "T", 0);
  Workspace ws;
  WorkArea* a = ws.use(dir.file("T"), OpenMode::Shared);
  EXPECT_TRUE(a->eof());
  // Locking the end position reports success without holding anything, while writes and deletion
  // there return false.
  EXPECT_TRUE(a->lockRecord());
  EXPECT_FALSE(a->putNumber("N", 5));
  EXPECT_FALSE(a->deleteRecord());
  a->commit();
  std::string before = test::readBytes(dir.file("T.DBF"));
  // Another area can still append: the end position held nothing.
  WorkArea* b = ws.use(dir.file("T"), OpenMode::Shared, "B");
  ASSERT_TRUE(b->appendBlank());
  EXPECT_EQ(b->recNo(), 1u);
  EXPECT_EQ(a->lastRec(), 1u);
  // A's end position still says 1, now B's locked record: locking it by number is a real lock.
  ASSERT_EQ(a->recNo(), 1u);
  // B still holds record 1, so a real lock by number fails until B releases it.
  EXPECT_FALSE(a->lockRecord(1u));
  EXPECT_FALSE(a->isLocked(1));
  b->unlockAll();
  EXPECT_TRUE(a->lockRecord(1u));
  EXPECT_TRUE(a->isLocked(1));
}

TEST(Workspace, AliasesSelectionAndTheGuard) {
  TempDir dir;
  numbered(dir, "ONE", 1);
  numbered(dir, "TWO", 1);
  Workspace ws;
  ws.setFolder(dir.path());
  WorkArea* one = ws.use("ONE", OpenMode::Shared);
  // Without an alias the area takes the file name in upper case; here the lower-case file name
  // still finds TWO.
  WorkArea* two = ws.use("two", OpenMode::Shared, "DRUGI");
  EXPECT_EQ(one->alias(), "ONE");
  EXPECT_EQ(two->alias(), "DRUGI");
  // The most recently opened area becomes the current one.
  EXPECT_EQ(ws.current(), two);
  EXPECT_THROW(ws.use("ONE", OpenMode::Shared), Error);  // alias in use
  {
    // The guard restores the selection at the end of the block, even after the selected area is
    // closed inside it.
    SelectGuard guard(ws);
    EXPECT_EQ(ws.select("one"), one);
    ws.close(one);
    EXPECT_EQ(ws.current(), nullptr);
  }
  EXPECT_EQ(ws.current(), two);
  EXPECT_EQ(ws.select(1), nullptr);  // the number stays selectable while empty
  WorkArea* again = ws.use("ONE", OpenMode::Shared);
  // Reopening ONE takes work area number 1 again.
  EXPECT_EQ(again->number(), 1);
  EXPECT_THROW(ws.use("MISSING", OpenMode::Shared), Error);
  ws.closeAll();
  // Through a named engine: only a loaded, visible one.
  engines::reset();
  // After reset no engine is loaded, so naming one throws.
  EXPECT_THROW(ws.use(dir.file("ONE.DBF"), OpenMode::Shared, {}, "DBFNTX"), Error);
  // DBFNTX is assembled from the two loaded engines and becomes usable by name.
  ASSERT_TRUE(engines::load("DBFDBE", true) && engines::load("NTXDBE", true) &&
              engines::build("DBFNTX", "DBFDBE", "NTXDBE"));
  EXPECT_NE(ws.use(dir.file("ONE.DBF"), OpenMode::Shared, {}, "DBFNTX"), nullptr);
  EXPECT_THROW(ws.use(dir.file("TWO.DBF"), OpenMode::Shared, {}, "DBFDBE"), Error);  // hidden
  engines::reset();
  ws.closeAll();
  // closeAll leaves the workspace with no areas at all.
  EXPECT_TRUE(ws.areas().empty());
}

}  // namespace
}  // namespace kirav::xbase
