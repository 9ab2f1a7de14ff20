// Our NTX files as another reader (index_dump of the Perl XBase package) walks them, and a file
// laid out the way other writers do, read and updated by our engine.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "../support/tempdir.h"
#include "platform/xbase/ntx.h"

extern char** environ;

namespace kirav::xbase {
namespace {

using test::TempDir;
using Model = std::set<std::pair<std::string, uint32_t>>;

// Runs a program with an argument list (no shell) and returns its standard output.
std::string runCapture(const std::vector<std::string>& args) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
  posix_spawn_file_actions_addclose(&fa, fds[0]);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(fds[1]);
  std::string out;
  char buf[65536];
  ssize_t n;
  while (rc == 0 && (n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  EXPECT_EQ(rc, 0) << args[0];
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << args[0];
  return out;
}

// "<key> <recno>" lines of index_dump, in its walk order.
std::vector<std::pair<std::string, uint32_t>> indexDump(const std::string& path, const char* type,
                                                        size_t keyLength) {
  std::vector<std::pair<std::string, uint32_t>> out;
  std::istringstream in(runCapture({"index_dump", std::string("--type=") + type, path, "ALL"}));
  for (std::string line; std::getline(in, line);) {
    size_t sp = line.rfind(' ');
    std::string key = line.substr(0, sp);
    if (std::strcmp(type, "char") == 0) key = ntxkey::character(key, keyLength);
    out.push_back({key, static_cast<uint32_t>(std::stoul(line.substr(sp + 1)))});
  }
  return out;
}

// Levels of the tree, down its leftmost edge.
int levels(const std::string& path) {
  std::string b = test::readBytes(path);
  auto u32 = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  int n = 1;
  for (uint32_t page = u32(4); (page = u32(page + (u32(page + 2) & 0xFFFF))) != 0;) ++n;
  return n;
}

std::vector<std::pair<std::string, uint32_t>> ours(const Model& m) { return {m.begin(), m.end()}; }

// Builds, then changes about half the entries in place, and compares index_dump's walk with
// the model after each step.
TEST(NtxInterop, IndexDumpWalksOurFilesExactly) {
  TempDir dir;
  std::mt19937 rng(7);
  // CP1250 surnames: Š Ž Ć Č Đ sort after Z, and in that order among themselves.
  const std::vector<std::string> names = {"Zec", "\x8A" "ari\xE6", "\x8Eivkovi\xE6", "\xC6iri\xE6",
                                          "\xC8oli\xE6", "\xD0uri\xE6", "Ani\xE6", "Ba\x9Ai\xE6"};
  struct Case {
    const char* name;
    size_t keyLength;
    std::function<std::string()> key;
  } cases[] = {
      {"IME", 30, [&] { return ntxkey::character(names[rng() % names.size()] + " " +
                                                     std::to_string(rng() % 50), 30); }},
      {"VRSTA+GRUPA", 3, [&] { return std::string(1, "JOZ "[rng() % 4]) + ntxkey::strZero(rng() % 4, 2); }},
      {"DAT_UPIS", 8, [&] {
         return rng() % 5 == 0 ? ntxkey::date(Date())
                               : ntxkey::date(Date::fromSerial(738000 + static_cast<long>(rng() % 900)));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.file(std::string(c.name).substr(0, 3) + ".NTX");
    Model model;
    NtxKeys keys(c.keyLength);
    for (uint32_t r = 1; r <= 7000; ++r) {
      std::string k = c.key();
      keys.add(k, r);
      model.insert({k, r});
    }
    buildNtx(path, {c.name, c.keyLength, 0}, keys);
    ASSERT_EQ(indexDump(path, "char", c.keyLength), ours(model));
    auto x = NtxIndex::open(path, NtxIndex::Mode::Shared);
    EXPECT_GE(levels(path), 3);
    uint32_t next = 7001;
    for (int op = 0; op < 2000; ++op) {
      if (op % 3 == 0) {
        std::string k = c.key();
        x->insert(k, next);
        model.insert({k, next++});
      } else {
        auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
        ASSERT_TRUE(x->remove(it->first, it->second));
        model.erase(it);
      }
    }
    x->verify();
    EXPECT_EQ(indexDump(path, "char", c.keyLength), ours(model));
  }

  // Numeric keys, negatives included: index_dump decodes them back to the numbers.
  std::string path = dir.file("NUM.NTX");
  NtxKeys keys(8);
  std::multimap<int64_t, uint32_t> values;
  for (uint32_t r = 1; r <= 1500; ++r) {
    int64_t v = static_cast<int64_t>(rng() % 1999999) - 999999;  // -9999.99 .. 9999.99
    if (r % 7 == 0) v = 0;
    keys.add(ntxkey::number(v, 8, 2), r);
    values.insert({v, r});
  }
  buildNtx(path, {"IZNOS", 8, 2}, keys);
  auto dump = indexDump(path, "num", 8);
  ASSERT_EQ(dump.size(), values.size());
  auto it = values.begin();
  for (const auto& [text, recno] : dump) {
    EXPECT_EQ(std::llround(std::strtod(text.c_str(), nullptr) * 100), it->first) << text;
    EXPECT_EQ(recno, it->second);
    ++it;
  }
}

// A foreign file: slots in reverse physical order, pages far below half full, equal keys in
// descending record order across a leaf and its parent, a free page with a stale key count.
std::string foreignFile() {
  const size_t kl = 10, item = 18, M = 50, first = 2 * (M + 2);
  std::string f(5 * 1024, '\0');
  auto put16 = [&](size_t at, uint32_t v) {
    f[at] = static_cast<char>(v);
    f[at + 1] = static_cast<char>(v >> 8);
  };
  auto put32 = [&](size_t at, uint32_t v) {
    put16(at, v & 0xFFFF);
    put16(at + 2, v >> 16);
  };
  put16(0, 6);
  put16(2, 17);
  put32(4, 3072);  // root
  put32(8, 4096);  // free page
  put16(12, item);
  put16(14, kl);
  put16(18, M);
  put16(20, M / 2);
  std::memcpy(&f[22], "KOD", 3);
  struct Item {
    uint32_t child, recno;
    const char* key;
  };
  auto page = [&](size_t at, std::vector<Item> items) {
    put16(at, static_cast<uint32_t>(items.size() - 1));
    for (size_t j = 0; j <= M; ++j) put16(at + 2 + 2 * j, static_cast<uint32_t>(first + (M - j) * item));
    for (size_t j = 0; j < items.size(); ++j) {
      size_t slot = at + first + (M - j) * item;
      put32(slot, items[j].child);
      put32(slot + 4, items[j].recno);
      std::string k = ntxkey::character(items[j].key, kl);
      std::memcpy(&f[slot + 8], k.data(), kl);
    }
  };
  page(1024, {{0, 9, "A"}, {0, 7, "B"}, {0, 5, "B"}, {0, 2, "B"}, {0, 0, ""}});
  page(2048, {{0, 1, "C"}, {0, 6, "D"}, {0, 8, "E"}, {0, 0, ""}});
  page(3072, {{1024, 4, "C"}, {2048, 0, ""}});
  page(4096, {{0, 0, ""}});
  put16(4096, 7);  // stale count: free pages are not to be trusted
  return f;
}

TEST(NtxInterop, ReadsAndUpdatesAForeignLayout) {
  TempDir dir;
  std::string path = dir.file("KOD.NTX");
  test::writeBytes(path, foreignFile());
  auto k = [](const char* s) { return ntxkey::character(s, 10); };
  const std::vector<std::pair<std::string, uint32_t>> inFileOrder = {
      {k("A"), 9}, {k("B"), 7}, {k("B"), 5}, {k("B"), 2},
      {k("C"), 4}, {k("C"), 1}, {k("D"), 6}, {k("E"), 8}};
  // The fixture is checked by the independent reader first.
  ASSERT_EQ(indexDump(path, "char", 10), inFileOrder);

  auto x = NtxIndex::open(path, NtxIndex::Mode::Shared);
  ASSERT_NE(x, nullptr);
  std::vector<std::pair<std::string, uint32_t>> walked;
  x->walk({}, [&](std::string_view key, uint32_t r) {
    walked.push_back({std::string(key), r});
    return true;
  });
  EXPECT_EQ(walked, inFileOrder);
  auto s = x->seek("B");
  EXPECT_TRUE(s.found);
  EXPECT_EQ(s.entry->recno, 7u);
  s = x->seek("BZ");
  EXPECT_FALSE(s.found);
  EXPECT_EQ(s.entry->recno, 4u);
  // Neighbours follow the file's order within a run of equal keys.
  EXPECT_EQ(x->next(k("B"), 5)->recno, 2u);
  EXPECT_EQ(x->prev(k("B"), 5)->recno, 7u);
  EXPECT_EQ(x->next(k("B"), 2)->recno, 4u);
  EXPECT_EQ(x->prev(k("C"), 1)->recno, 4u);
  EXPECT_EQ(x->last()->recno, 8u);

  // Updates: items found along their run; splits take the free page first.
  Model model(inFileOrder.begin(), inFileOrder.end());
  EXPECT_TRUE(x->remove(k("B"), 5));
  EXPECT_TRUE(x->remove(k("C"), 1));
  EXPECT_FALSE(x->remove(k("C"), 9));
  model.erase({k("B"), 5});
  model.erase({k("C"), 1});
  for (uint32_t r = 10; r < 400; ++r) {
    std::string key = k(std::string(1, static_cast<char>('A' + r % 6)).c_str());
    x->insert(key, r);
    model.insert({key, r});
  }
  auto dump = indexDump(path, "char", 10);
  EXPECT_TRUE(std::is_sorted(dump.begin(), dump.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));
  EXPECT_EQ(Model(dump.begin(), dump.end()), model);
  EXPECT_EQ(x->count(), model.size());
  std::string after = test::readBytes(path);
  EXPECT_NE(after.substr(8, 4), std::string("\0\x10\0\0", 4));  // free page reused
  EXPECT_EQ(static_cast<unsigned char>(after[2]) | static_cast<unsigned char>(after[3]) << 8,
            17 + 2 + 390);
}

}  // namespace
}  // namespace kirav::xbase
