// The code table: numbers in the order first added, whole-byte-string equality, growth; the run
// hands codes back in the order taken, read as getText reads them.
#include "common/code_table.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/xbase/table.h"
#include "platform/xbase/workarea.h"
#include "support/tempdir.h"

namespace kirav {
namespace {

using common::CodeRun;
using common::CodeTable;

// Code i: 36 digits.
std::string code(int i) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%036d", i);
  return buf;
}

TEST(CodeTable, EveryByteAndTheLengthCount) {
  const std::string code(36, 'a');
  auto at = [&](size_t i, char c) {
    std::string s = code;
    s[i] = c;
    return s;
  };
  // Pairwise different: blank and empty codes, a trailing blank, a NUL, a change past the first
  // eight bytes or in the last one, bytes of 0x80 and above.
  const std::string codes[] = {"",           " ",           "  ",          "A",
                               "A ",         {'\0'},        code,          at(0, 'b'),
                               at(7, 'b'),   at(8, 'b'),    at(35, 'b'),   at(35, '\x80'),
                               at(20, '\xe8'), at(20, '\x9a'), code + "a"};
  CodeTable table;
  for (uint32_t n = 0; n < std::size(codes); ++n) {
    const CodeTable::Added a = table.insert(codes[n]);
    EXPECT_EQ(a.number, n);
    EXPECT_TRUE(a.added);
  }
  EXPECT_EQ(table.size(), std::size(codes));
  for (uint32_t n = 0; n < std::size(codes); ++n) {
    EXPECT_EQ(table.find(codes[n]), n);
    EXPECT_FALSE(table.insert(codes[n]).added);
    EXPECT_EQ(table.code(n), codes[n]);
  }
  EXPECT_EQ(table.find(at(9, 'b')), CodeTable::kNone);
}

TEST(CodeTable, GrowsPastItsHint) {
  CodeTable table(10);
  for (int i = 0; i < 50000; ++i)
    ASSERT_EQ(table.insert(code(i)).number, static_cast<uint32_t>(i));
  for (int i = 0; i < 50000; ++i) ASSERT_EQ(table.find(code(i)), static_cast<uint32_t>(i));
  for (int i = 50000; i < 50100; ++i) EXPECT_EQ(table.find(code(i)), CodeTable::kNone);
}

// The near lookups find every code whatever order they come in (the guess of the next number
// right or wrong), and add past the hint.
TEST(CodeTable, NearLookupsInAnyOrder) {
  CodeTable table(2);
  uint32_t near = CodeTable::kNone;
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(table.insertNear(code(i), near).number, static_cast<uint32_t>(i));
  EXPECT_FALSE(table.insertNear(code(500), near).added);
  EXPECT_EQ(near, 500u);
  for (int pass = 0; pass < 2; ++pass) {
    near = CodeTable::kNone;
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(table.findNear(code(i), near), static_cast<uint32_t>(i));
    for (int i = 999; i >= 0; --i) ASSERT_EQ(table.findNear(code(i), near), static_cast<uint32_t>(i));
    for (int i = 7; i < 1000; i += 37) ASSERT_EQ(table.findNear(code(i), near), static_cast<uint32_t>(i));
  }
  EXPECT_EQ(table.findNear(code(1000), near), CodeTable::kNone);
  EXPECT_EQ(table.findNear(code(1) + " ", near), CodeTable::kNone);
  EXPECT_EQ(table.size(), 1000u);
}

TEST(CodeRun, HandsBackInOrderAsGetTextReads) {
  test::TempDir dir;
  const std::string path = dir.file("T.DBF");
  ASSERT_EQ(xbase::Table::create(path, {{"K", 'C', 3}}), xbase::LockResult::Ok);
  xbase::Workspace ws;
  xbase::WorkArea* a = ws.use(path, xbase::OpenMode::Exclusive);
  // More rows than the run holds, with repeats far apart; "b\0" reads as "b ".
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    std::string s = i % 5 == 4 ? std::string("b\0", 2) : std::to_string(i % 7);
    ASSERT_TRUE(a->appendBlank());
    a->putText("K", s);
    expected.push_back(a->getText("K"));
  }
  a->goTo(5);
  ASSERT_EQ(a->textView(0), std::string("b\0 ", 3));
  CodeTable table;
  CodeRun<uint32_t> run(table);
  std::vector<std::pair<std::string, uint32_t>> seen;
  const auto fetch = [&](uint32_t n, uint32_t) {
    EXPECT_TRUE(n == CodeTable::kNone || n < table.size());
  };
  const auto done = [&](std::string_view code, uint64_t h, uint32_t recno) {
    EXPECT_EQ(h, CodeTable::hash(code));
    table.insert(code, h);
    seen.emplace_back(code, recno);
  };
  for (a->goTop(); !a->eof(); a->skip()) run.push(*a, 0, a->recNo(), fetch, done);
  run.finish(done);
  ASSERT_EQ(seen.size(), expected.size());
  for (uint32_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].first, expected[i]) << i;
    EXPECT_EQ(seen[i].second, i + 1);
  }
  EXPECT_EQ(expected[4], "b  ");
  EXPECT_EQ(table.size(), 8u);  // "0" to "6" and "b"
  EXPECT_EQ(table.code(table.find("b  ")), "b  ");
  ws.closeAll();
}

}  // namespace
}  // namespace kirav
