// Our DBF and DBT files read by independent readers (python3-dbf strictly, python3-dbfread,
// dbf_dump), and files written by python3-dbf read and extended by our engine.
#include <gtest/gtest.h>

#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "platform/xbase/workarea.h"
#include "support/oracles.h"
#include "support/process.h"
#include "support/tempdir.h"

namespace kirav::xbase {
namespace {

using test::hex;
using test::TempDir;

const char* kSerbian = "\x8A" "afranovi\xE6 \x8E" "eljko \xC8\xD0\x9A\x9E\xE6\xE8\xF0";

// Three records: a full one, a blank one, one marked deleted.
std::string writeOurs(const TempDir& dir) {
  std::string path = dir.file("OURS.DBF");
  EXPECT_EQ(Table::create(path, {{"IME", 'C', 40}, {"IZNOS", 'N', 15, 2}, {"DAT", 'D', 8},
                                 {"OK", 'L', 1}, {"NOTES", 'M', 10}}),
            LockResult::Ok);
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Shared);
  EXPECT_TRUE(a->appendBlank());
  a->putText("IME", kSerbian);
  a->putNumber("IZNOS", -123456789012);  // -1,234,567,890.12
  a->putDate("DAT", *Date::fromYmd(2026, 2, 28));
  a->putLogical("OK", true);
  a->putMemo("NOTES", std::string("Prva\r\nDruga ") + kSerbian + std::string(700, 'x'));
  EXPECT_TRUE(a->appendBlank());
  EXPECT_TRUE(a->appendBlank());
  a->putText("IME", "obrisan");
  a->putMemo("NOTES", "kratko");
  a->deleteRecord();
  ws.closeAll();
  return path;
}

TEST(Interop, OurFilesReadByIndependentReaders) {
  TempDir dir;
  std::string path = writeOurs(dir);
  std::string memo1 = std::string("Prva\r\nDruga ") + kSerbian + std::string(700, 'x');

  // python3-dbf trusts the header and checks lengths against the descriptors.
  test::RunResult strict = test::python(R"(
import dbf, sys
t = dbf.Table(sys.argv[1], codepage='cp1250'); t.open()
print(len(t), t.field_names)
for r in t:
    print(dbf.is_deleted(r), r.ime.encode('cp1250').hex(), r.iznos, r.dat, r.ok, r.notes.encode('cp1250').hex())
t.close()
)", {path});
  ASSERT_EQ(strict.status, 0) << strict.err;
  std::string want = "3 ['ime', 'iznos', 'dat', 'ok', 'notes']\n";
  want += "False " + hex(text::padRight(kSerbian, 40)) + " -1234567890.12 2026-02-28 True " + hex(memo1) + "\n";
  want += "False " + hex(std::string(40, ' ')) + " None None None \n";
  want += "True " + hex(text::padRight("obrisan", 40)) + " None None None " + hex("kratko") + "\n";
  EXPECT_EQ(strict.out, want);

  // python3-dbfread: the raw field bytes (for a memo its block pointer).
  test::RunResult raw = test::python(R"(
import dbfread, sys
t = dbfread.DBF(sys.argv[1], raw=True, load=True)
print(hex(t.header.dbversion), len(t.records), len(t.deleted))
for r in t.records: print(r['IME'].hex(), r['IZNOS'], r['DAT'], r['OK'], r['NOTES'].hex())
)", {path});
  ASSERT_EQ(raw.status, 0) << raw.err;
  EXPECT_EQ(raw.out, "0x83 2 1\n" + hex(text::padRight(kSerbian, 40)) +
                         " b' -1234567890.12' b'20260228' b'T' " + hex("         1") + "\n" +
                         hex(std::string(40, ' ')) + " b'               ' b'        ' b' ' " +
                         hex(std::string(10, ' ')) + "\n");

  // dbf_dump skips the deleted record and prints the memo text.
  test::RunResult dump = test::run({"dbf_dump", "--fs=|", path});
  ASSERT_EQ(dump.status, 0) << dump.err;
  EXPECT_EQ(dump.out.substr(0, dump.out.find('|')), text::rtrim(kSerbian));
  EXPECT_NE(dump.out.find("-1234567890.12|20260228|1|Prva\r\nDruga"), std::string::npos) << dump.out;
  EXPECT_EQ(dump.out.find("obrisan"), std::string::npos);
  test::RunResult info = test::run({"dbf_dump", "--info", path});
  EXPECT_NE(info.out.find("Num of records:\t3"), std::string::npos) << info.out;
}

// A header length 2 bytes short of the field list: the strict reader refuses it, as we do
// (anything else reads every record 2 bytes early).
TEST(Interop, HeaderShortOfTheFieldsRefusedLikeTheStrictReader) {
  TempDir dir;
  std::string path = writeOurs(dir);
  std::string b = test::readBytes(path);
  b[8] = static_cast<char>(static_cast<unsigned char>(b[8]) - 2);
  test::writeBytes(path, b);
  test::RunResult strict = test::python(R"(
import dbf, sys
t = dbf.Table(sys.argv[1], codepage='cp1250'); t.open()
for r in t: list(r)
)", {path});
  EXPECT_NE(strict.status, 0) << strict.out;
  Workspace ws;
  try {
    ws.use(path, OpenMode::Shared);
    ADD_FAILURE() << "opened";
  } catch (const Error& e) {
    EXPECT_EQ(e.file(), path);
  }
}

TEST(Interop, FilesWrittenByPython3DbfReadAndExtendedByUs) {
  TempDir dir;
  std::string path = dir.file("THEIRS.DBF");
  test::RunResult made = test::python(R"(
import dbf, sys, datetime
t = dbf.Table(sys.argv[1], 'IME C(30); DAT D; IZNOS N(15,2); NOTES M; OK L', dbf_type='db3', codepage='cp1250')
t.open(dbf.READ_WRITE)
t.append(('Šafranović Željko', datetime.date(2026,3,1), -1234.5, 'Beleška\r\nčćž', True))
t.append(('', None, 0, '', False))
t.close()
)", {path});
  ASSERT_EQ(made.status, 0) << made.err;
  Workspace ws;
  WorkArea* a = ws.use(path, OpenMode::Shared);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->lastRec(), 2u);
  EXPECT_EQ(a->getText("IME"), text::padRight("\x8A" "afranovi\xE6 \x8E" "eljko", 30));
  EXPECT_EQ(a->getDate("DAT"), *Date::fromYmd(2026, 3, 1));
  EXPECT_EQ(a->getNumber("IZNOS"), -123450);
  EXPECT_EQ(a->getMemo("NOTES"), "Bele\x9Aka\r\n\xE8\xE6\x9E");
  EXPECT_TRUE(a->getLogical("OK"));
  a->skip();
  EXPECT_EQ(a->getMemo("NOTES"), "");  // their empty memo: a block holding only 1A 1A
  EXPECT_TRUE(a->getDate("DAT").empty());
  // Our changes on their file, read back by them.
  ASSERT_TRUE(a->lockRecord());
  a->putMemo("NOTES", "nova bele\x9Aka");
  ASSERT_TRUE(a->appendBlank());
  a->putText("IME", "Tre\xE6i");
  a->putNumber("IZNOS", 5);
  ws.closeAll();
  test::RunResult back = test::python(R"(
import dbf, sys
t = dbf.Table(sys.argv[1], codepage='cp1250'); t.open()
for r in t: print(r.ime.strip(), r.iznos, r.notes)
t.close()
)", {path});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, "Šafranović Željko -1234.5 Beleška\r\nčćž\n 0.0 nova beleška\nTreći 0.05 \n");
}

}  // namespace
}  // namespace kirav::xbase
