// Damaged files give a clear error naming the file: never a crash, a hang or garbage.
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
}  // namespace kirav::xbase
