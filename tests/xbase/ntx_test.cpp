/*
 * Tests the NTX index engine: the key encoders for each field type, the bulk build that sorts
 * entries in memory or through sorted runs, the B-tree kept current by inserts, removes and key
 * changes, and file-level locking, atomic replacement and damage checks. Most tests build a file
 * with buildNtx, open it through NtxIndex::open and compare a walk with a std::set model of (key,
 * recno). The set orders pairs by key bytes and then by record number, which is the order a
 * correct tree must walk. Small helpers read little-endian fields straight from the file bytes, so
 * layout and depth are checked without going through the engine.
 */
#include "platform/xbase/ntx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <set>

#include "platform/xbase/error.h"
#include "platform/xbase/sysio.h"
#include "../support/tempdir.h"

namespace kirav::xbase {
namespace {

using test::TempDir;
using Model = std::set<std::pair<std::string, uint32_t>>;

// Little-endian 16-bit read with the byte at `at` as the low byte, e.g. bytes 0x00 0x04 give 1024.
uint32_t u16(const std::string& b, size_t at) {
  return static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8);
}
// 32-bit value as two little-endian halves, low half first; used for page offsets such as the root
// pointer at byte 4.
uint32_t u32(const std::string& b, size_t at) { return u16(b, at) | (u16(b, at + 2) << 16); }
// Writes v little-endian into four bytes, so damage cases can overwrite a child pointer or the
// root offset in place.
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
}

// Collects each (key, recno) the walk visits from `from` onward; the callback returns true to keep
// going, so the result is the whole tail of the index in walk order.
std::vector<NtxEntry> walkAll(NtxIndex& x, std::string_view from = {}) {
  std::vector<NtxEntry> out;
  x.walk(from, [&](std::string_view k, uint32_t r) {
    out.push_back({std::string(k), r});
    return true;
  });
  return out;
}

// Model entries in set order, which is the order a correct walk must yield.
std::vector<NtxEntry> entriesOf(const Model& m) {
  std::vector<NtxEntry> out;
  for (const auto& [k, r] : m) out.push_back({k, r});
  return out;
}

void build(const std::string& path, const NtxLayout& desc, const Model& m) {
  NtxKeys keys(desc.keyLength);
  // Added out of order: the build sorts.
  for (auto it = m.rbegin(); it != m.rend(); ++it) keys.add(it->first, it->second);
  buildNtx(path, desc, keys);
}

// A null handle is recorded as a test failure but still returned, so a caller that goes on after a
// failure must not rely on it.
std::unique_ptr<NtxIndex> openOk(const std::string& path,
                                 NtxIndex::Mode mode = NtxIndex::Mode::Shared) {
  auto x = NtxIndex::open(path, mode);
  EXPECT_NE(x, nullptr) << path;
  return x;
}

// Follows the first item's child pointer down from the root: u16 at page+2 is the offset of the
// page's first item, and that item's first four bytes are its child page. A child of zero marks a
// leaf, so a tree that is a single root leaf gives 1.
int depthOf(const std::string& path) {
  std::string b = test::readBytes(path);
  int depth = 1;
  for (uint32_t page = u32(b, 4);; ++depth) {
    uint32_t child = u32(b, page + u16(b, page + 2));
    if (child == 0) return depth;
    page = child;
  }
}

// Checks the exact bytes each encoder writes: character keys are padded or cut to the length, an
// empty date is blanks, numbers are zero-padded to width and decimals, a blank numeric field
// becomes zeros of its width, and strZero keeps the sign.
TEST(NtxKey, BytesForEachKeyType) {
  struct Case {
    std::string got, want;
  } cases[] = {
      {ntxkey::character("Ana", 5), "Ana  "},
      {ntxkey::character("Ana Marija", 5), "Ana M"},
      {ntxkey::date(*Date::fromYmd(2024, 9, 1)), "20240901"},
      {ntxkey::date(Date()), "        "},
      {ntxkey::number(1225, 8, 2), "00012.25"},
      {ntxkey::number(-1225, 8, 2), ",,,+*.*'"},
      {ntxkey::number(7, 2, 0), "07"},
      {ntxkey::numberFromField("   -0.50"), ",,,,,.',"},
      {ntxkey::numberFromField("  "), "00"},
      {ntxkey::logical(true), "T"},
      {ntxkey::strZero(3, 2), "03"},
      {ntxkey::strZero(-5, 3), "-05"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want);

  // Numeric keys sort as the numbers do, negatives below zero.
  std::vector<int64_t> values = {-99999, -1000, -999, -101, -100, -11, -10, -1, 0, 1, 9, 10,
                                 99,     100,   12345, 99999};
  // Each adjacent pair, ascending as numbers, must also ascend as byte strings; this is what lets
  // the tree order numeric keys by plain byte comparison.
  for (size_t i = 1; i < values.size(); ++i)
    EXPECT_LT(ntxkey::number(values[i - 1], 8, 2), ntxkey::number(values[i], 8, 2))
        << values[i - 1] << " " << values[i];
}

// Keys that agree in long heads and differ late, short keys, equal keys: always (key, recno).
TEST(NtxBuild, SortedOrderIsKeyThenRecord) {
  std::mt19937 rng(3);
  for (size_t kl : {1u, 3u, 8u, 16u, 20u, 36u}) {
    NtxKeys keys(kl);
    std::vector<std::pair<std::string, uint32_t>> want;
    for (uint32_t i = 0; i < 3000; ++i) {
      // Random bytes at the front (the sort's buckets) and at the end (past its head words).
      std::string k(kl, 'A');
      // Only the first two and the last four bytes vary. For kl 8 those are bytes 0, 1 and 4 to 7;
      // for kl 3 every byte varies, because j<2 or j+4>=3 holds for each j.
      for (size_t j = 0; j < kl; ++j)
        if (j < 2 || j + 4 >= kl) k[j] = "AB\x8A\xC8"[rng() % 4];
      // Record numbers are random and can repeat, so the same (key, recno) can be added twice; the
      // sorted vector keeps such duplicates, so sortedOrder must keep them too.
      uint32_t r = 1 + rng() % 100000;
      keys.add(k, r);
      want.push_back({k, r});
    }
    std::sort(want.begin(), want.end());
    std::vector<std::pair<std::string, uint32_t>> got;
    // sortedOrder yields indices into the added entries, and key(i) and recno(i) read each entry
    // back.
    for (uint32_t i : keys.sortedOrder()) got.push_back({std::string(keys.key(i)), keys.recno(i)});
    EXPECT_EQ(got, want) << kl;
  }
}

// A walk lets go of the leaves it read; seeks inside its visits read pages of their own.
TEST(NtxTree, WalkWithSeeksInsideItsVisitsMeetsEveryEntryOnce) {
  TempDir dir;
  std::mt19937 rng(11);
  Model m;
  // 12000 records over at most 4000 distinct keys, so runs of equal keys cross leaf boundaries; at
  // 36 bytes a page holds 20 keys (see the header test), which makes a tree of three or more
  // levels.
  for (uint32_t r = 1; r <= 12000; ++r) m.insert({ntxkey::character(std::to_string(rng() % 4000), 36), r});
  std::string path = dir.file("W.NTX");
  build(path, {"VEZA", 36, 0}, m);
  ASSERT_GE(depthOf(path), 3);
  auto x = openOk(path);
  const std::vector<NtxEntry> all = entriesOf(m);
  // The second pass shows that a walk that follows one full of nested seeks still meets every
  // entry once and in order.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<NtxEntry> seen;
    x->walk({}, [&](std::string_view k, uint32_t r) {
      seen.push_back({std::string(k), r});
      // A random existing key is sought while the outer walk is partway through a leaf, and the
      // seek must find exactly that key.
      const NtxEntry& other = all[rng() % all.size()];
      NtxSeekResult s = x->seek(other.key);
      EXPECT_TRUE(s.found && s.entry && s.entry->key == other.key);
      return true;
    });
    EXPECT_EQ(seen, all) << pass;
  }
}

// Past the memory ceiling the entries go to sorted runs: the merge gives the same order, and
// the file built from it is the file built from memory, byte for byte.
TEST(NtxBuild, KeysPastTheMemoryCeilingAreMergedFromSortedRuns) {
  TempDir dir;
  std::mt19937 rng(5);
  // Many small runs, and a few runs longer than the block they are read back in.
  struct Case {
    size_t kl, ceiling;
    uint32_t count;
  } cases[] = {{3, 64 << 10, 20000}, {36, 64 << 10, 20000}, {36, 4 << 20, 150000}};
  for (const auto& [kl, ceiling, count] : cases) {
    NtxKeys small(kl, ceiling), whole(kl);
    std::vector<std::pair<std::string, uint32_t>> want;
    for (uint32_t r = 1; r <= count; ++r) {
      // Keys are decimal strings drawn from a range a quarter of the count, so each key occurs
      // about four times.
      std::string k = std::to_string(rng() % (count / 4));
      small.add(k, r);
      whole.add(k, r);
      // The raw string is added, and NtxKeys returns it padded to kl, so the expected key is the
      // padded form.
      want.push_back({ntxkey::character(k, kl), r});
    }
    ASSERT_EQ(small.size(), count);
    // The set with a ceiling must hold fewer entries than it was given, while the default set
    // holds all of them; this puts the first set on the run-merging path.
    EXPECT_LT(small.held(), small.size());
    EXPECT_EQ(whole.held(), whole.size());
    std::sort(want.begin(), want.end());
    std::vector<std::pair<std::string, uint32_t>> got;
    // forEachSorted passes key pointers without a length, so each key is copied as exactly kl
    // bytes.
    small.forEachSorted([&](const char* k, uint32_t r) { got.push_back({std::string(k, kl), r}); });
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << kl << " at " << i;
    std::string a = dir.file("A.NTX"), b = dir.file("B.NTX");
    buildNtx(a, {"VEZA", kl, 0}, small);
    buildNtx(b, {"VEZA", kl, 0}, whole);
    // Equal bytes prove that the merge path feeds the builder the same sequence as the in-memory
    // sort.
    EXPECT_TRUE(test::readBytes(a) == test::readBytes(b)) << kl;
    auto x = openOk(a);
    x->verify();
    EXPECT_EQ(walkAll(*x), entriesOf(Model(want.begin(), want.end())));
  }
}

TEST(NtxBuild, HeaderAndEmptyIndexLayout) {
  TempDir dir;
  struct Case {
    const char* expr;
    size_t keyLength;
    uint32_t maxKeys;
  } cases[] = {{"IME", 30, 24}, {"VRSTA+GRUPA", 3, 76}, {"DAT_UPIS", 8, 54}, {"VEZA", 36, 20}};
  for (const Case& c : cases) {
    std::string path = dir.file(std::string(c.expr) + ".NTX");
    buildNtx(path, {c.expr, c.keyLength, 0}, NtxKeys(c.keyLength));
    std::string b = test::readBytes(path);
    // An empty index is the 1024-byte header followed by a single empty root leaf at 1024.
    ASSERT_EQ(b.size(), 2048u);
    // Header fields: 6 at offset 0, the counter at 2 (1 at creation), root at 4, free-page head at
    // 8 (0 for none), item size kl+8 at 12, key length at 14, max keys and half of it at 18 and
    // 20, expression text from 22.
    EXPECT_EQ(u16(b, 0), 6u);
    EXPECT_EQ(u16(b, 2), 1u);
    EXPECT_EQ(u32(b, 4), 1024u);
    EXPECT_EQ(u32(b, 8), 0u);
    EXPECT_EQ(u16(b, 12), c.keyLength + 8);
    EXPECT_EQ(u16(b, 14), c.keyLength);
    EXPECT_EQ(u16(b, 18), c.maxKeys);
    EXPECT_EQ(u16(b, 20), c.maxKeys / 2);
    EXPECT_EQ(std::string(b.data() + 22), c.expr);
    EXPECT_EQ(u16(b, 1024), 0u);  // no keys
    // Offset entry j points to item j at 2*(M+2) + j*(kl+8); for IME, with M 24, item 0 is at 52
    // and the items are 38 bytes apart.
    for (uint32_t j = 0; j <= c.maxKeys; ++j)
      EXPECT_EQ(u16(b, 1024 + 2 + 2 * j), 2 * (c.maxKeys + 2) + j * (c.keyLength + 8));
    auto x = openOk(path);
    EXPECT_EQ(x->expression(), c.expr);
    EXPECT_EQ(x->count(), 0u);
    EXPECT_FALSE(x->first());
    EXPECT_FALSE(x->seek("A").entry);
    x->verify();
  }
  // The build goes through "<name>.<pid>.tmp" and must leave none behind once it succeeds.
  EXPECT_FALSE(sys::exists(dir.file("IME.NTX." + std::to_string(getpid()) + ".tmp")));
}

// Random inserts, removes and key changes through two shared handles on one file (each sees
// the other's updates through the version counter), checked against a set of (key, recno).
TEST(NtxTree, MixedUpdatesMatchModelAndFreshBuild) {
  TempDir dir;
  const size_t kl = 40;  // 18 keys per page: deep trees from few entries
  std::mt19937 rng(12345);
  std::vector<std::string> pool;
  // CP1250: Đorđević, Šarić, Živković, Čolić, Ćirić.
  const char* stems[] = {"\xD0or\xF0" "evi\xE6", "\x8A" "ari\xE6", "\x8Eivkovi\xE6", "\xC8oli\xE6",
                         "\xC6iri\xE6",        "Zec",           "Ani\xE6",           ""};
  // Each stem gets 40 variants: two of every three carry " <i>" and the rest are the bare stem, so
  // the pool repeats keys, and the empty stem contributes all-blank keys.
  for (const char* s : stems)
    for (int i = 0; i < 40; ++i)
      pool.push_back(ntxkey::character(std::string(s) + (i % 3 ? " " + std::to_string(i) : ""), kl));
  auto randomKey = [&] { return pool[rng() % pool.size()]; };

  Model model;
  uint32_t nextRecno = 1;
  for (; nextRecno <= 1500; ++nextRecno) model.insert({randomKey(), nextRecno});
  std::string path = dir.file("T.NTX");
  build(path, {"NAZIV", kl, 0}, model);
  // Both handles are shared on one file and the operations alternate between them, so each must
  // see the other's writes before it trusts pages it read earlier.
  auto a = openOk(path), b = openOk(path);
  EXPECT_GE(depthOf(path), 3);
  a->verify();
  ASSERT_EQ(walkAll(*b), entriesOf(model));

  // Checks one handle against the model: verify, a full walk, then 30 random probes of next, prev
  // and a partial-key seek.
  auto check = [&](NtxIndex& x) {
    x.verify();
    ASSERT_EQ(walkAll(x), entriesOf(model));
    for (int t = 0; t < 30; ++t) {
      std::string k = randomKey();
      // r can be an unused recno or one just past the last, so the probes hit both present and
      // absent pairs.
      uint32_t r = rng() % (nextRecno + 1);
      auto lo = model.lower_bound({k, r});
      // lo is the first pair not below (k, r); if lo is (k, r) itself, the successor is the pair
      // after it, otherwise lo already is the successor.
      auto nx = lo != model.end() && *lo == std::make_pair(k, r) ? std::next(lo) : lo;
      std::optional<NtxEntry> want;
      if (nx != model.end()) want = NtxEntry{nx->first, nx->second};
      EXPECT_EQ(x.next(k, r), want);
      want.reset();
      // prev is the last pair below (k, r), whether or not (k, r) exists; there is none when lo is
      // the first pair.
      if (lo != model.begin()) want = NtxEntry{std::prev(lo)->first, std::prev(lo)->second};
      EXPECT_EQ(x.prev(k, r), want);
      std::string part = k.substr(0, rng() % 6);
      auto s = x.seek(part);
      // A prefix of 0 to 5 bytes; lower_bound with recno 0 gives the first entry whose key is not
      // below the prefix, and found must hold exactly when that key starts with the prefix.
      auto first = model.lower_bound({part, 0});
      ASSERT_EQ(s.entry.has_value(), first != model.end());
      if (s.entry) {
        EXPECT_EQ(s.entry->key, first->first);
        EXPECT_EQ(s.entry->recno, first->second);
        EXPECT_EQ(s.found, first->first.compare(0, part.size(), part) == 0);
      }
    }
  };

  for (int round = 0; round < 8; ++round) {
    // Shrinking rounds take the tree back down through merges and root collapses.
    int insertPercent = round < 4 ? 60 : 25;
    for (int op = 0; op < 600; ++op) {
      NtxIndex& x = op % 2 ? *a : *b;
      int dice = static_cast<int>(rng() % 100);
      // An empty model forces an insert, because removes and updates pick an existing pair.
      if (dice < insertPercent || model.empty()) {
        std::string k = randomKey();
        x.insert(k, nextRecno);
        model.insert({k, nextRecno++});
      } else if (dice < 90) {
        auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
        ASSERT_TRUE(x.remove(it->first, it->second));
        model.erase(it);
      } else if (dice < 95) {
        // nextRecno+7 is above every recno handed out, so no such entry exists and remove must
        // return false.
        EXPECT_FALSE(x.remove(randomKey(), nextRecno + 7));
      } else {
        auto it = std::next(model.begin(), static_cast<long>(rng() % model.size()));
        auto [k, r] = *it;
        std::string nk = randomKey();
        // Moves record r from key k to nk, which may be k itself; the model mirrors this as an
        // erase followed by an insert.
        x.update(k, nk, r);
        model.erase(it);
        model.insert({nk, r});
      }
    }
    check(round % 2 ? *a : *b);
  }

  std::string fresh = dir.file("FRESH.NTX");
  build(fresh, {"NAZIV", kl, 0}, model);
  auto f = openOk(fresh);
  f->verify();
  // A fresh build from the final model must walk and count the same as the file after all the
  // updates.
  EXPECT_EQ(walkAll(*f), walkAll(*a));
  EXPECT_EQ(f->count(), a->count());

  // Down to nothing and up again: the root collapses to an empty leaf, freed pages come back.
  while (!model.empty()) {
    ASSERT_TRUE(a->remove(model.begin()->first, model.begin()->second));
    model.erase(model.begin());
  }
  a->verify();
  // Handle b sees every removal made through a.
  EXPECT_EQ(b->count(), 0u);
  // After emptying, the file keeps its size; 300 inserts must reuse the freed pages, so the size
  // does not grow.
  off_t sizeBefore = static_cast<off_t>(test::readBytes(path).size());
  for (uint32_t r = 1; r <= 300; ++r) b->insert(pool[r % pool.size()], r);
  a->verify();
  EXPECT_EQ(a->count(), 300u);
  EXPECT_EQ(static_cast<off_t>(test::readBytes(path).size()), sizeBefore);
}

TEST(NtxTree, EqualKeysStayInRecordOrderAndVersionCounts) {
  TempDir dir;
  std::string path = dir.file("D.NTX");
  NtxKeys keys(8);
  // Records are added from 200 down to 1: odd ones get the blank date and even ones the set date,
  // 100 records per key.
  for (uint32_t r = 200; r >= 1; --r) keys.add(r % 2 ? "        " : "20240901", r);
  buildNtx(path, {"DAT_UPIS", 8, 0}, keys);
  auto x = openOk(path, NtxIndex::Mode::Exclusive);
  x->insert("20240901", 1001);
  x->insert("20240901", 3);  // an odd record under the other key: goes between
  x->insert("        ", 500);
  auto all = walkAll(*x);
  // 200 built entries plus the 3 inserted.
  ASSERT_EQ(all.size(), 203u);
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const NtxEntry& l, const NtxEntry& r) {
    return std::tie(l.key, l.recno) < std::tie(r.key, r.recno);
  }));
  EXPECT_EQ(all.front().key, "        ");  // empty dates first
  auto s = x->seek("20240901");
  ASSERT_TRUE(s.found);
  // The lowest record under the date is 2, the lowest even number; after (date, 2) comes the
  // inserted 3, not 4.
  EXPECT_EQ(s.entry->recno, 2u);
  EXPECT_EQ(x->next("20240901", 2)->recno, 3u);
  x.reset();
  EXPECT_EQ(u16(test::readBytes(path), 2), 4u);  // 1 at creation, +1 per update
}

// Shared handles coexist, an exclusive open returns nullptr while any shared handle is open, and
// an open exclusive handle makes shared opens fail the same way; a missing file throws instead.
TEST(NtxFile, SharedAndExclusiveOpensExcludeEachOther) {
  TempDir dir;
  std::string path = dir.file("K.NTX");
  buildNtx(path, {"IME", 30, 0}, NtxKeys(30));
  auto s1 = openOk(path), s2 = openOk(path);
  EXPECT_EQ(NtxIndex::open(path, NtxIndex::Mode::Exclusive), nullptr);
  s1.reset();
  s2.reset();
  auto e = openOk(path, NtxIndex::Mode::Exclusive);
  EXPECT_EQ(NtxIndex::open(path, NtxIndex::Mode::Shared), nullptr);
  EXPECT_THROW(NtxIndex::open(dir.file("MISSING.NTX"), NtxIndex::Mode::Shared), Error);
}

// Another station reading (shared hold of the index byte) lets us read but not update; the
// update gives up with an error after a short wait and works once the byte is free.
TEST(NtxFile, IndexByteSharedForReadsExclusiveForUpdates) {
  TempDir dir;
  std::string path = dir.file("K.NTX");
  NtxKeys keys(3);
  keys.add("J01", 1);
  buildNtx(path, {"VRSTA+GRUPA", 3, 0}, keys);
  auto x = openOk(path);
  // A second descriptor on the file takes a shared lock on the single byte at 1000000000, the
  // index byte that reads share and updates need exclusively.
  int other = sys::open(path, O_RDWR);
  ASSERT_GE(other, 0);
  ASSERT_EQ(sys::lockRange(other, F_RDLCK, 1000000000, 1), 0);
  EXPECT_EQ(x->count(), 1u);
  // The insert cannot get that byte exclusively and throws after its wait.
  EXPECT_THROW(x->insert("O02", 2), Error);
  ASSERT_EQ(sys::lockRange(other, F_UNLCK, 1000000000, 1), 0);
  x->insert("O02", 2);
  // Between operations we hold nothing: the other station can take the byte exclusively.
  EXPECT_EQ(sys::lockRange(other, F_WRLCK, 1000000000, 1), 0);
  sys::close(other);
  EXPECT_EQ(x->count(), 2u);
}

TEST(NtxFile, FailedBuildLeavesTheOldIndex) {
  TempDir dir;
  std::string path = dir.file("F.NTX");
  NtxKeys one(4);
  one.add("ABCD", 1);
  buildNtx(path, {"VEZA", 4, 0}, one);
  std::string before = test::readBytes(path);
  NtxKeys many(4);
  // 5000 entries over 977 distinct keys, so the failed builds have real work to write.
  for (uint32_t r = 1; r <= 5000; ++r) many.add(std::to_string(r % 977), r);
  // Write, sync and rename each fail once with EIO for F.NTX; the build must throw, leave the old
  // bytes in place and remove its temp file.
  for (auto op : {faults::Op::Write, faults::Op::Sync, faults::Op::Rename}) {
    faults::failOn(op, "F.NTX", EIO, 1);
    EXPECT_THROW(buildNtx(path, {"VEZA", 4, 0}, many), Error);
    faults::clear();
    EXPECT_EQ(test::readBytes(path), before);
    EXPECT_FALSE(sys::exists(path + "." + std::to_string(getpid()) + ".tmp"));
  }
  // With the faults cleared, the same build replaces the one-key file.
  buildNtx(path, {"VEZA", 4, 0}, many);
  EXPECT_EQ(openOk(path)->count(), 5000u);
}

// Each kind of damage gives an error that names the file, on open or on the first read.
TEST(NtxFile, DamagedFilesGiveClearErrors) {
  TempDir dir;
  std::string good = dir.file("GOOD.NTX");
  NtxKeys keys(36);
  for (uint32_t r = 1; r <= 2000; ++r) keys.add(std::to_string(r * 7919 % 2003), r);
  buildNtx(good, {"VEZA", 36, 0}, keys);
  ASSERT_GE(depthOf(good), 3);
  const std::string base = test::readBytes(good);
  const uint32_t root = u32(base, 4);
  const uint32_t item0 = u16(base, root + 2);  // slot of the root's first item

  // Each case damages a copy of the good file; the open or one of three reads must then throw an
  // Error that names the damaged file and whose message contains the listed text.
  struct Case {
    const char* name;
    std::function<void(std::string&)> damage;
    const char* says;
  } cases[] = {
      {"slot", [&](std::string& b) { b[root + 2] = static_cast<char>(0xF0), b[root + 3] = 3; },
       "položaj stavke"},
      {"child", [&](std::string& b) { put32(b, root + item0, 0x7FFFFC00); }, "van opsega"},
      {"odd child", [&](std::string& b) { put32(b, root + item0, 1025); }, "van opsega"},
      {"cycle", [&](std::string& b) { put32(b, u32(b, root + item0) + u16(b, u32(b, root + item0) + 2), root); },
       "petlju"},
      {"root", [&](std::string& b) { put32(b, 4, 0x10000000); }, "korena strana"},
      {"flags", [&](std::string& b) { b[0] = 0x26; }, "Oznake indeksa 0x0026"},
      {"descending", [&](std::string& b) { b[280] = 1; }, "Opadajući"},
      {"key length", [&](std::string& b) { b[14] = 0; }, "dužina ključa"},
      {"short", [&](std::string& b) { b.resize(500); }, "kraći"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file names differ by the case's position in the array.
    std::string path = dir.file(std::string("BAD_") + std::to_string(&c - cases) + ".NTX");
    std::string b = base;
    c.damage(b);
    test::writeBytes(path, b);
    // Some damage is caught on open and some only when count, seek or last reads a page; reaching
    // ADD_FAILURE means none of them threw.
    try {
      auto x = NtxIndex::open(path, NtxIndex::Mode::Shared);
      ASSERT_NE(x, nullptr);
      x->count();
      x->seek("1");
      x->last();
      ADD_FAILURE() << "no error";
    } catch (const Error& e) {
      EXPECT_EQ(e.file(), path);
      EXPECT_NE(e.message().find(c.says), std::string::npos) << e.message();
    }
  }

  // Extended-locking files are read but never written.
  std::string ext = dir.file("EXT.NTX");
  std::string b = base;
  b[0] = 0x16;
  test::writeBytes(ext, b);
  auto x = openOk(ext);
  // A file with 0x16 at offset 0 opens read-only: writable is false, reads work, insert throws,
  // and the bytes stay unchanged.
  EXPECT_FALSE(x->writable());
  EXPECT_EQ(x->count(), 2000u);
  EXPECT_THROW(x->insert("1", 9999), Error);
  EXPECT_EQ(test::readBytes(ext), b);
}

}  // namespace
}  // namespace kirav::xbase
