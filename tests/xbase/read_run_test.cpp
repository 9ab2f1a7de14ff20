// Read runs: one index lock for many reads, let go often enough that a writer on another
// workstation (the lock holder adding keys) gets in within the hold, and what it changed is
// seen at the next hold. Steps from the cursor follow changes made between them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <cstdio>
#include <random>
#include <set>
#include <thread>

#include "../support/ntx_pages.h"
#include "../support/process.h"
#include "../support/tempdir.h"
#include "platform/xbase/error.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/workarea.h"

namespace kirav::xbase {
namespace {

using Clock = std::chrono::steady_clock;
using test::LockHolder;
using test::TempDir;

// A run holds the lock 10 ms; the rest allows for a loaded machine's scheduling. Without the
// bound the writer would wait for the whole run (over a second).
constexpr long kLongestWaitUs = 10'000 + 50'000;

std::string key(char prefix, long n) {
  char b[24];
  std::snprintf(b, sizeof b, "%c%06ld", prefix, n);
  return b;
}

std::string buildIndex(const TempDir& dir, long count) {
  std::string path = dir.file("X.NTX");
  NtxKeys keys(7);
  for (long i = 1; i <= count; ++i) keys.add(key('K', i), static_cast<uint32_t>(i));
  buildNtx(path, NtxLayout{"KEY", 7, 0}, keys);
  return path;
}

struct Added {
  long count = 0;
  long longestUs = -1;
};

Added addedBy(LockHolder& writer) {
  Added a;
  std::sscanf(writer.readLine().c_str(), "added %ld %ld", &a.count, &a.longestUs);
  return a;
}

// An index of n keys "K000001".. open shared here, and another workstation adding keys to it
// for ms milliseconds.
class ReadRunBesideWriter : public ::testing::Test {
 protected:
  void start(long keys, const char* ms) {
    n = keys;
    path = buildIndex(dir, n);
    x = NtxIndex::open(path, NtxIndex::Mode::Shared);
    ASSERT_NE(x, nullptr);
    writer = std::make_unique<LockHolder>(std::vector<std::string>{"keys", path, ms});
    ASSERT_TRUE(writer->ready()) << writer->reply();
  }
  TempDir dir;
  long n = 0;
  std::string path;
  std::unique_ptr<NtxIndex> x;
  std::unique_ptr<LockHolder> writer;
};

TEST_F(ReadRunBesideWriter, WriterWaitsNoLongerThanTheHoldDuringSeeks) {
  ASSERT_NO_FATAL_FAILURE(start(20000, "1200"));
  std::mt19937 rng(7);
  long seeks = 0;
  bool sawWriter = false;
  {
    IndexReadRun run;
    const auto end = Clock::now() + std::chrono::milliseconds(1400);
    while (Clock::now() < end) {
      long k = 1 + static_cast<long>(rng() % n);
      NtxSeekResult r = x->seek(key('K', k));
      ASSERT_TRUE(r.found) << k;
      EXPECT_EQ(r.entry->recno, static_cast<uint32_t>(k));
      // The writer's keys appear while the run goes on: each hold reads the header afresh.
      if (++seeks % 1000 == 0 && x->seek("W").found) sawWriter = true;
    }
  }
  Added a = addedBy(*writer);
  RecordProperty("longest_wait_us", static_cast<int>(a.longestUs));
  EXPECT_GT(a.count, 10);
  EXPECT_GE(a.longestUs, 0);
  EXPECT_LE(a.longestUs, kLongestWaitUs) << a.count << " keys added beside " << seeks << " seeks";
  EXPECT_TRUE(sawWriter);
  // After the run: every key the writer added, in order.
  auto last = x->last();
  ASSERT_TRUE(last);
  EXPECT_EQ(last->key, key('W', a.count));
}

TEST_F(ReadRunBesideWriter, LongWalkLetsTheWriterInAndVisitsEveryEntryOnce) {
  ASSERT_NO_FATAL_FAILURE(start(3000, "300"));
  std::vector<std::string> seen;
  x->walk({}, [&](std::string_view k, uint32_t) {
    seen.emplace_back(k);
    // Slow enough that the walk lasts longer than the writer's run.
    std::this_thread::sleep_for(std::chrono::microseconds(120));
    return k[0] == 'K';
  });
  Added a = addedBy(*writer);
  EXPECT_LE(a.longestUs, kLongestWaitUs);
  EXPECT_GT(a.count, 10);
  ASSERT_GE(seen.size(), static_cast<size_t>(n));
  for (long i = 1; i <= n; ++i) ASSERT_EQ(seen[static_cast<size_t>(i - 1)], key('K', i));
}

// Three workstations seek in read runs at once: their holds overlap, so the index byte is
// seldom free of all three at the same moment. A writer still gets in within a hold.
TEST(ReadRun, WriterGetsInBesideSeveralRuns) {
  TempDir dir;
  const std::string path = buildIndex(dir, 999);
  std::vector<std::unique_ptr<LockHolder>> readers;
  for (int i = 0; i < 3; ++i) {
    readers.push_back(std::make_unique<LockHolder>(std::vector<std::string>{"seeks", path, "1600"}));
    ASSERT_TRUE(readers.back()->ready()) << readers.back()->reply();
  }
  LockHolder writer({"keys", path, "1000"});
  ASSERT_TRUE(writer.ready()) << writer.reply();
  const std::string line = writer.readLine();
  Added a;
  ASSERT_EQ(std::sscanf(line.c_str(), "added %ld %ld", &a.count, &a.longestUs), 2) << line;
  EXPECT_GT(a.count, 10);
  EXPECT_LE(a.longestUs, kLongestWaitUs) << a.count << " keys added";
  for (auto& r : readers) EXPECT_EQ(r->readLine().rfind("seeked ", 0), 0u);
}

// A damaged page met inside a run: the error leaves the lock counts right, later reads of the
// run work, and once the run ends another workstation can write.
TEST(ReadRun, DamagedPageErrorInsideARunLeavesTheLockFree) {
  TempDir dir;
  using test::ntxPageAt;
  // The root's right child points past the end of the file: keys above "B" cannot be read.
  const std::string path = dir.file("D.NTX");
  test::writeBytes(path, test::ntxFile("KEY", 1, ntxPageAt(0),
                                       {{{ntxPageAt(1), 2, "B"}, {ntxPageAt(2), 0, ""}},
                                        {{0, 1, "A"}, {}},
                                        {{ntxPageAt(9), 0, ""}}}));
  auto x = NtxIndex::open(path, NtxIndex::Mode::Shared);
  ASSERT_NE(x, nullptr);
  for (bool firstOperation : {true, false}) {
    SCOPED_TRACE(firstOperation);
    {
      IndexReadRun run;
      if (!firstOperation) {
        ASSERT_TRUE(x->seek("A").found);
      }
      EXPECT_THROW(x->seek("C"), Error);
      EXPECT_TRUE(x->seek("B").found);
      std::string k = "A";
      uint32_t r = 1;
      ASSERT_TRUE(x->step(k, r, 1));
      EXPECT_EQ(k, "B");
    }
    LockHolder writer({"byte", path, "1000000000"});
    EXPECT_TRUE(writer.ready()) << writer.reply();
  }
}

TEST(ReadRun, OwnUpdateThroughAnotherOpenIsNotKeptWaiting) {
  TempDir dir;
  std::string path = buildIndex(dir, 500);
  auto reader = NtxIndex::open(path, NtxIndex::Mode::Shared);
  auto other = NtxIndex::open(path, NtxIndex::Mode::Shared);
  ASSERT_TRUE(reader && other);
  IndexReadRun run;
  ASSERT_TRUE(reader->seek(key('K', 250)).found);
  const auto t0 = Clock::now();
  other->insert(key('A', 1), 501);
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
  // Seen by the same run at its next operation.
  NtxSeekResult r = reader->seek(key('A', 1));
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.entry->recno, 501u);
}

// Two areas of one table in this process conflict as two workstations do: a key changed through
// one while the other skips in a run is neither kept waiting nor missed by the skipping area.
TEST(ReadRun, AnotherAreaOfTheSameTableChangesAKeyBetweenSkips) {
  TempDir dir;
  const std::string path = dir.file("T.DBF");
  {
    Workspace ws;
    WorkArea* a = ws.create(path, {{"K", 'C', 4}});
    ASSERT_NE(a, nullptr);
    for (int i = 1; i <= 20; ++i) {
      ASSERT_TRUE(a->appendBlank());
      char k[8];
      std::snprintf(k, sizeof k, "A%03d", i);
      a->putText("K", k);
    }
    a->createIndex(dir.file("T.NTX"), "K");
  }
  Workspace ws;
  WorkArea* reader = ws.use(path, OpenMode::Shared, "R");
  WorkArea* writer = ws.use(path, OpenMode::Shared, "W");
  ASSERT_TRUE(reader && writer);
  ASSERT_TRUE(reader->openIndex(dir.file("T.NTX")));
  ASSERT_TRUE(writer->openIndex(dir.file("T.NTX")));
  IndexReadRun run;
  reader->goTop();
  reader->skip(2);
  ASSERT_EQ(reader->getText("K"), "A003");
  const auto t0 = Clock::now();
  writer->goTo(4);
  ASSERT_TRUE(writer->lockRecord());
  ASSERT_TRUE(writer->putText("K", "Z999"));
  writer->commit();
  writer->unlockAll();
  EXPECT_LT(Clock::now() - t0, std::chrono::milliseconds(500));
  reader->skip();
  EXPECT_EQ(reader->recNo(), 5u);
  EXPECT_EQ(reader->getText("K"), "A005");
  reader->goBottom();
  EXPECT_EQ(reader->getText("K"), "Z999");
}

// The cursor stands on K010 after a step; another open changes the index; the next step from
// K010 gives what the file now holds.
TEST(ReadRun, StepsFromTheCursorFollowChangesMadeBetweenThem) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, uint32_t>> removed, inserted;
    std::string nextKey, prevKey;
  } cases[] = {
      {"unchanged", {}, {}, key('K', 11), key('K', 9)},
      {"neighbours gone", {{key('K', 11), 11}, {key('K', 9), 9}}, {}, key('K', 12), key('K', 8)},
      {"new neighbours", {}, {{key('K', 10), 300}, {key('K', 9), 301}}, key('K', 10),
       key('K', 9)},
      {"the entry itself gone", {{key('K', 10), 10}}, {}, key('K', 11), key('K', 9)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string path = buildIndex(dir, 200);
    auto x = NtxIndex::open(path, NtxIndex::Mode::Shared);
    auto other = NtxIndex::open(path, NtxIndex::Mode::Shared);
    ASSERT_TRUE(x && other);
    for (int direction : {1, -1, 2, -2}) {
      // |direction| 2: both steps within one read run (the change releases its hold).
      std::optional<IndexReadRun> run;
      if (direction == 2 || direction == -2) run.emplace();
      direction = direction > 0 ? 1 : -1;
      std::string k = key('K', 9);
      uint32_t r = 9;
      ASSERT_TRUE(x->step(k, r, 1));
      ASSERT_EQ(k, key('K', 10));
      for (const auto& [rk, rr] : c.removed) (void)other->remove(rk, rr);
      for (const auto& [ik, ir] : c.inserted) other->insert(ik, ir);
      ASSERT_TRUE(x->step(k, r, direction));
      EXPECT_EQ(k, direction > 0 ? c.nextKey : c.prevKey) << direction;
      for (const auto& [ik, ir] : c.inserted) (void)other->remove(ik, ir);
      for (const auto& [rk, rr] : c.removed) other->insert(rk, rr);
    }
  }
}

}  // namespace
}  // namespace kirav::xbase
