// The four store tables: their layout on disk and the structure check of the open helpers.
#include <gtest/gtest.h>

#include "data/store_tables.h"
#include "platform/xbase/error.h"
#include "platform/xbase/tableops.h"
#include "support/oracles.h"
#include "support/store_builder.h"
#include "support/tempdir.h"

namespace kirav::data {
namespace {

using xbase::OpenMode;
using xbase::Table;

// Each table is created empty from its definition and its dBASE header is read back byte by byte.
// The header length is 32 bytes, plus 32 per field, plus 2. For example, FINANS gives 32 + 11 × 32
// + 2 = 386.
TEST(StoreTables, LayoutOfTheFourTables) {
  struct Case {
    StoreTable t;
    size_t fields;
    int recordLength;
    int headerLength;
    unsigned char version;
  } cases[] = {
      {StoreTable::KARTON, 24, 435, 802, 0x03},
      {StoreTable::FINANS, 11, 110, 386, 0x03},
      {StoreTable::DOSIJE, 5, 92, 194, 0x83},
      {StoreTable::SISTEM, 13, 609, 450, 0x03},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    const TableDef& def = storeTable(c.t);
    SCOPED_TRACE(def.name);
    EXPECT_EQ(def.fields.size(), c.fields);
    EXPECT_EQ(def.recordLength, c.recordLength);
    std::string path = dir.file(def.name + ".DBF");
    ASSERT_EQ(Table::create(path, def.fields), xbase::LockResult::Ok);
    std::string bytes = test::readBytes(path);
    // An empty table holds its header and one end-of-file byte, 0x1A, so FINANS comes to 386 + 1 =
    // 387 bytes.
    ASSERT_EQ(bytes.size(), static_cast<size_t>(c.headerLength) + 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.version);
    // The header and record lengths are little-endian 16-bit values at offsets 8 and 10. KARTON's
    // 802 is stored as the bytes 0x22, 0x03.
    EXPECT_EQ(static_cast<unsigned char>(bytes[8]) | (static_cast<unsigned char>(bytes[9]) << 8), c.headerLength);
    EXPECT_EQ(static_cast<unsigned char>(bytes[10]) | (static_cast<unsigned char>(bytes[11]) << 8), c.recordLength);
    // The 0x0D that ends the field descriptors sits at 32 + 32 × fields, which is headerLength −
    // 2. For FINANS that is offset 384, one byte before the header ends.
    EXPECT_EQ(bytes[c.headerLength - 2], 0x0D);
    EXPECT_EQ(bytes.back(), 0x1A);
    // Only DOSIJE has version 0x83, which marks a table with a memo file. Creating it also writes
    // the .DBT, whose size is its single 512-byte header block.
    if (c.t == StoreTable::DOSIJE) {
      EXPECT_EQ(test::readBytes(dir.file("DOSIJE.DBT")).size(), 512u);
    }
  }
  // The index definitions are checked too: KARTON has three, and its second concatenates two text
  // fields.
  EXPECT_EQ(storeTable(StoreTable::KARTON).indexes.size(), 3u);
  EXPECT_EQ(storeTable(StoreTable::KARTON).indexes[1].expression, "VRSTA+GRUPA");
  EXPECT_EQ(storeTable(StoreTable::FINANS).indexes[0].expression, "VEZA");
}

// FINANS.DBF is written with three structure faults: a narrower field, a missing field and an
// extra field. Opening it must throw an Error that names the file and ZADUZENJE. The correct
// structure then opens under a caller's alias.
TEST(StoreTables, OpenHelpersCheckTheStructure) {
  test::TempDir dir;
  xbase::Workspace ws;
  ws.setFolder(dir.path());
  std::vector<xbase::FieldDef> fields = storeTable(StoreTable::FINANS).fields;
  fields[2].width = 12;  // ZADUZENJE N 12.2 instead of N 15.2
  fields.erase(fields.begin() + 9);  // VD missing
  fields.push_back({"EXTRA", 'C', 4});
  ASSERT_EQ(Table::create(dir.file("FINANS.DBF"), fields), xbase::LockResult::Ok);
  try {
    openStoreTable(StoreTable::FINANS, OpenMode::Shared, {}, ws);
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), dir.file("FINANS.DBF"));
    EXPECT_NE(e.message().find("ZADUZENJE"), std::string::npos) << e.message();
  }
  // The failed check must close whatever it opened, so the workspace has no half-open area left
  // over for later calls.
  EXPECT_TRUE(ws.areas().empty());
  // The table is created again over the faulty file, this time straight from the definition, so
  // the check now passes.
  ASSERT_EQ(Table::create(dir.file("FINANS.DBF"), storeTable(StoreTable::FINANS).fields, true),
            xbase::LockResult::Ok);
  xbase::WorkArea* a = openStoreTable(StoreTable::FINANS, OpenMode::Shared, "RACUNI", ws);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->alias(), "RACUNI");
  EXPECT_EQ(openStoreTable(StoreTable::FINANS, OpenMode::Exclusive, {}, ws), nullptr);  // busy
}

TEST(StoreTables, TheStoreIndexesAndTheChildMonthKey) {
  test::TempDir dir;
  xbase::Workspace ws;
  ws.setFolder(dir.path());
  test::createStoreTables(dir.path(), {StoreTable::KARTON, StoreTable::FINANS}, false);
  xbase::WorkArea* f = openStoreTable(StoreTable::FINANS, OpenMode::Exclusive, {}, ws);
  const char* codes[] = {"b", "a", "b", "a"};
  const int months[] = {12, 3, 0, 11};
  // Records 1 to 4 get the code/month pairs b/12, a/3, b/0 and a/11.
  for (int i = 0; i < 4; ++i) {
    f->appendBlank();
    f->putText("VEZA", codes[i]);
    f->putNumber("MESEC", months[i]);
  }
  for (const IndexDef& idx : storeTable(StoreTable::FINANS).indexes) f->createIndex(idx.name, idx.expression);
  f->createIndex("F_MES", kChildMonthKey);
  // The key is the 36-wide code followed by two characters of month: 36 + 2 = 38. The seek below
  // builds a key of exactly that width.
  EXPECT_EQ(f->index(2).keyLength(), 38u);
  std::vector<uint32_t> order;
  for (f->goTop(); !f->eof(); f->skip()) order.push_back(f->recNo());
  // In the order a/3, a/11, b/0, b/12 the records come out as 2, 4, 3, 1. Ordering by code alone
  // could not place record 3 before record 1, so the month must sort numerically within each code.
  EXPECT_EQ(order, (std::vector<uint32_t>{2, 4, 3, 1}));
  EXPECT_TRUE(f->seek(xbase::ntxkey::character("b", 36) + "12"));
  EXPECT_EQ(f->recNo(), 1u);
  // Everything is closed so that the reopen below starts from the files on disk.
  ws.closeAll();
  // Opened again by their names, the first one controlling.
  f = openStoreTable(StoreTable::FINANS, OpenMode::Shared, {}, ws);
  ASSERT_TRUE(openStoreIndexes(StoreTable::FINANS, *f));
  EXPECT_EQ(f->orderName(f->order()), "F_VEZA");
  xbase::WorkArea* k = openStoreTable(StoreTable::KARTON, OpenMode::Shared, {}, ws);
  EXPECT_THROW(openStoreIndexes(StoreTable::KARTON, *k), Error);  // its index files do not exist
}

// The engine builds a full store, then works on it the way a workstation would, and after each
// stage an independent checker reads the files. The last stage writes to a table with its index
// closed, and the checker must report the index as stale.
TEST(StoreTables, AStoreWorkedOnByTheEngineSatisfiesTheIndependentReaders) {
  test::TempDir dir;
  xbase::Workspace ws;
  ws.setFolder(dir.path());
  test::createStoreTables(dir.path(), storeTables(), false);
  {
    xbase::WorkArea* k = openStoreTable(StoreTable::KARTON, OpenMode::Exclusive, {}, ws);
    xbase::WorkArea* f = openStoreTable(StoreTable::FINANS, OpenMode::Exclusive, {}, ws);
    xbase::WorkArea* d = openStoreTable(StoreTable::DOSIJE, OpenMode::Exclusive, {}, ws);
    const char* names[] = {"\x8A" "AFRANOVI\xC6 \x8E" "ELJKO", "ANI\xC6 ANA", "", "\xC8" "ORBI\xC6 \xD0" "OKO", "BABI\xC6 BOJAN"};
    for (int i = 0; i < 60; ++i) {
      // Each code is 24 + 10 + 2 = 36 characters, because 10 + i stays two digits for i from 0 to
      // 59. The code therefore fills the 36-wide key field exactly.
      std::string code = "00000000-0000-4000-8000-" + std::string(10, '0') + std::to_string(10 + i);
      k->appendBlank();
      // The cycles over names, kinds, groups and dates mix in empty names, blank kinds, blank
      // groups and empty dates, so the indexes must handle blank keys.
      k->putText("IME", names[i % 5]);
      k->putText("VRSTA", std::string(1, "JOZ "[i % 4]));
      k->putText("GRUPA", i % 3 ? "0" + std::to_string(i % 3) : "  ");
      if (i % 4) k->putDate("DAT_UPIS", *Date::fromYmd(2020 + i % 5, 1 + i % 12, 1 + i % 28));
      k->putText("SIFRA", code);
      // Each child gets thirteen FINANS rows, for months 0 to 12, giving 60 × 13 = 780 rows.
      // ZADUZENJE is negative for the first thirty children.
      for (int m = 0; m <= 12; ++m) {
        f->appendBlank();
        f->putText("VEZA", code);
        f->putNumber("MESEC", m);
        f->putNumber("ZADUZENJE", (i - 30) * 1001 + m);
      }
      d->appendBlank();
      d->putText("SIFRA", code);
      d->putMemo("NOTES", i % 2 ? std::string("Bele\x9Aka ") + std::to_string(i) : "");
    }
    // The indexes are built only after all the data is in, from the table definitions, through the
    // areas the workspace holds under the table names.
    for (StoreTable t : {StoreTable::KARTON, StoreTable::FINANS})
      for (const IndexDef& idx : storeTable(t).indexes) ws.area(storeTable(t).name)->createIndex(idx.name, idx.expression);
    xbase::WorkArea* s = openStoreTable(StoreTable::SISTEM, OpenMode::Exclusive, {}, ws);
    s->appendBlank();
    ws.closeAll();
  }
  // Workstation work: key changes, deletions and appends with the indexes open, then a pack.
  xbase::WorkArea* k = openStoreTable(StoreTable::KARTON, OpenMode::Shared, {}, ws);
  ASSERT_TRUE(openStoreIndexes(StoreTable::KARTON, *k));
  xbase::WorkArea* f = openStoreTable(StoreTable::FINANS, OpenMode::Shared, {}, ws);
  ASSERT_TRUE(openStoreIndexes(StoreTable::FINANS, *f));
  // Every seventh card (records 1, 8, …, 57) gets new key values under a record lock while the
  // indexes are open, so each index must move its entry. Date() writes an empty date.
  for (uint32_t r = 1; r <= 60; r += 7) {
    k->goTo(r);
    ASSERT_TRUE(k->lockRecord());
    k->putText("IME", "NOVO IME " + std::to_string(r));
    k->putText("GRUPA", "09");
    k->putDate("DAT_UPIS", Date());
    k->unlockAll();
  }
  // Rows 3, 8, …, 778 are deleted, which is (778 − 3) / 5 + 1 = 156 rows. Those whose number
  // divides by 3 also get a new VEZA after deletion, so deleted rows must still keep F_VEZA
  // current.
  for (uint32_t r = 3; r <= f->lastRec(); r += 5) {
    f->goTo(r);
    ASSERT_TRUE(f->lockRecord());
    f->deleteRecord();
    if (r % 3 == 0) f->putText("VEZA", "x");
    f->unlockAll();
  }
  ASSERT_TRUE(k->appendBlank());
  k->putText("IME", " === NOVI KARTON ===");
  k->unlockAll();
  // An empty string means the independent readers found nothing wrong in the folder's tables and
  // indexes.
  EXPECT_EQ(test::checkStore(dir.path()), "");
  ws.closeAll();
  // The pack runs with the table exclusive and its indexes open, so the indexes follow the removed
  // rows.
  f = openStoreTable(StoreTable::FINANS, OpenMode::Exclusive, {}, ws);
  ASSERT_TRUE(openStoreIndexes(StoreTable::FINANS, *f));
  xbase::pack(*f);
  ws.closeAll();
  EXPECT_EQ(test::checkStore(dir.path()), "");
  // After the pack only the undeleted rows remain: 780 − 156 = 624.
  EXPECT_EQ(test::strictOpen(dir.file("FINANS.DBF"), 60 * 13 - 156), "");
  // A write made without the index open leaves it stale, and the readers see it.
  f = openStoreTable(StoreTable::FINANS, OpenMode::Shared, {}, ws);
  ASSERT_TRUE(f->lockRecord());
  f->putText("VEZA", "changed");
  ws.closeAll();
  EXPECT_NE(test::checkStore(dir.path()).find("F_VEZA.NTX"), std::string::npos);
}

}  // namespace
}  // namespace kirav::data
