#pragma once
// An open NTX index as its parts share it: the open file's state (header, locks, page cache,
// cursor) and the tree operations over it, split by seam: ntx.cpp opens, locks and reads the
// header; ntx_walk.cpp reads and checks pages and moves a path through the tree; ntx_navigate.cpp
// answers first/last/seek/steps and walks with the checks that refuse a damaged file;
// ntx_update.cpp inserts and removes, writes pages and keeps the free list. Internal to the
// engine. The small steps every navigation loop takes are defined here so that they inline there.
#include <sys/types.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/xbase/ntx.h"
#include "platform/xbase/ntx_cache.h"
#include "platform/xbase/ntx_page.h"

namespace kirav::xbase {

namespace ntxtree {

using namespace ntxpage;

// No real tree is this deep (M >= 2 in a file below 4 GB); deeper means a cycle.
constexpr size_t kMaxDepth = 40;
// A read run holds the index byte at most this long (a long walk likewise).
constexpr int64_t kRunHoldNs = 10'000'000;

inline int64_t nowNs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

inline void sleepNs(long ns) {
  struct timespec ts {0, ns};
  nanosleep(&ts, nullptr);
}

// Pages a walk has entered. In a sound tree every page has one parent; a page listed under
// two would have its subtree walked once per listing, entries without bound.
class PageSet {
 public:
  // False when off was entered before.
  bool enter(uint32_t off) {
    size_t i = off / ntxpage::kPage;
    if (i >= seen_.size()) seen_.resize(std::max(i + 1, 2 * seen_.size()));
    if (seen_[i]) return false;
    seen_[i] = true;
    return true;
  }

 private:
  std::vector<bool> seen_;
};

class MetEntries;

}  // namespace ntxtree

struct NtxIndex::Impl {
  using Raw = ntxpage::Raw;
  using Page = ntxpage::Page;
  using PageSet = ntxtree::PageSet;

  std::string path;
  int fd = -1;
  bool exclusive = false;
  std::string expression;
  int decimals = 0;
  uint16_t signature = 0;
  bool writable = true;
  ntxpage::Geometry g;

  uint16_t version = 0;
  uint32_t root = 0;
  uint32_t freeHead = 0;
  off_t fileSize = 0;
  bool headerKnown = false;
  int lockDepth = 0;
  bool pinned = false;  // an update holds page references: no eviction
  // Read run (IndexReadRun): the index byte held between operations since runSince.
  bool runHeld = false;
  int64_t runSince = 0;
  uint32_t runOps = 0;
  ntxpage::PageCache cache;
  uint32_t lastRead = 0;  // the page read from the file last
  struct SlabFree {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t{64}); }
  };
  ntxpage::RawLayout layout;                           // of the cached pages, set by the header
  std::vector<std::unique_ptr<char[], SlabFree>> slabs;  // storage of cached pages
  std::vector<Raw*> spare;                    // evicted pages, reused without allocating
  std::unordered_map<uint32_t, Page> edits;   // pages being changed by the current update
  std::unordered_set<uint32_t> taken;         // free pages the current update took

  // Cursor: pages from the root; at the last step the index of the current item, above it
  // the index of the child the cursor is inside.
  struct Step {
    uint32_t page;
    size_t index;
    bool operator==(const Step&) const = default;
  };
  using Path = std::vector<Step>;

  // What the file holds as far as cached pages and the cursor know: moves whenever pages may
  // have changed (another writer's version seen, an update of ours).
  uint64_t gen = 1;
  // The position of the entry the last navigation returned, while cursorGen == gen: the next
  // step starts there instead of descending from the root.
  Path cursor;
  uint64_t cursorGen = 0;
  // checkFound's search, kept for its room: a check on every step allocates nothing.
  Path checked;

  ~Impl();

  [[noreturn]] void damaged(const std::string& what) const;

  // ---- header and locks (ntx.cpp)

  void readHeader(bool full);
  void checkRef(uint32_t off, const char* what) const;
  void lock(bool write);
  // Before a run's hold: while a writer elsewhere waits, this thread's holds are let go and
  // the run waits (as long as a writer may) until it got in; this operation then locks as usual.
  void standBackForWriter();
  // Gives up the run's hold; the byte is free once no operation is under way.
  void releaseRun();
  // Inside one read operation (and perhaps a run) that nothing else holds: lets go of the index
  // byte for a pause and takes it again. False when something else holds it too. gen moves when
  // the index changed meanwhile.
  bool yieldLock();
  static void releaseRuns();
  void unlock();

  // ---- pages (ntx_walk.cpp)

  // The whole file when it fits under the ceiling.
  size_t cachePages() const;
  const Raw& page(uint32_t off) {
    if (Raw* hit = cache.find(off)) return *hit;
    return readPage(off);
  }
  // A page not in the cache, read from the file, checked and cached.
  const Raw& readPage(uint32_t off);
  // A leaf read for one pass out of the cache again (not while an update holds pages).
  void release(uint32_t off);
  Raw* takeRaw();
  void dropCache();
  void forget(uint32_t off);
  // What a reader relies on: the key count, the used part of the offsets table, page
  // references, and leaf or branch throughout.
  void check(uint32_t off, Raw& r) const;
  // The search block of a page whose stored bytes are in place.
  void fill(Raw& r, size_t n, bool leaf) const;
  Page decoded(uint32_t off);

  // ---- search (ntx_walk.cpp)

  // First item of p that is >= target: over len key bytes, then by record number if byRecno.
  size_t lowerBound(const Raw& p, const char* key, size_t len, uint32_t recno,
                    bool byRecno) const;
  // Every step down the tree comes through here. A page that is already on the path (or a
  // path deeper than any real tree) is a cycle; a page a walk entered before is listed twice.
  const Raw& enter(const Path& path, uint32_t off, PageSet* walked = nullptr);
  // Descends to the leaf where target would go; path ends at the leaf position.
  void descend(Path& path, const char* key, size_t len, uint32_t recno, bool byRecno,
               PageSet* walked = nullptr);
  // Moves a position that may sit after the last item of its page up to the next item.
  bool settleForward(Path& path) {
    while (!path.empty()) {
      const Raw& p = page(path.back().page);
      if (path.back().index < p.n()) return true;
      path.pop_back();
    }
    return false;
  }
  void pushLeftmost(Path& path, uint32_t off, PageSet* walked = nullptr);
  // Descends to the last item under off; false when that subtree is empty.
  bool pushRightmost(Path& path, uint32_t off);
  // The position sits before item index of its page (index may be n): moves to the item
  // before it.
  bool settleBackward(Path& path) {
    while (!path.empty()) {
      if (path.back().index > 0) {
        --path.back().index;
        return true;
      }
      path.pop_back();
    }
    return false;
  }
  bool stepForward(Path& path, PageSet* walked = nullptr) {
    const Raw& p = page(path.back().page);
    if (!p.leaf()) {
      uint32_t c = p.child(++path.back().index);
      pushLeftmost(path, c, walked);
    } else {
      ++path.back().index;
    }
    return settleForward(path);
  }
  bool stepBackward(Path& path) {
    const Raw& p = page(path.back().page);
    if (!p.leaf()) {
      // Now inside child(index): its last item comes before this one.
      return pushRightmost(path, p.child(path.back().index));
    }
    return settleBackward(path);
  }
  NtxEntry entryAt(const Path& path) {
    const Raw& p = page(path.back().page);
    return {std::string(p.key(path.back().index, g.keyLength)), p.recno(path.back().index)};
  }
  bool sameEntry(const Path& path, std::string_view key, uint32_t recno) {
    const Raw& p = page(path.back().page);
    size_t i = path.back().index;
    return p.recno(i) == recno && p.key(i, g.keyLength) == key;
  }
  // Finds the item of (key, recno): straight down in a file ordered by (key, record), else
  // along the run of equal keys (foreign files order equal keys otherwise).
  bool locate(std::string_view key, uint32_t recno, Path& path);
  std::string fullKey(std::string_view key) const { return ntxkey::character(key, g.keyLength); }

  // ---- navigation checks (ntx_navigate.cpp)

  // Moves the cursor from (key, recno) to its neighbour in direction dir (> 0 forward); false at
  // the ends. key holds keyLength bytes. Where the cursor still stands on that entry it steps
  // from there; else it finds the entry (or, when it is gone, its place) from the root.
  bool neighbour(std::string_view key, uint32_t recno, int dir);
  // The cursor is valid for the next step when it stands on an entry.
  bool placed(bool ok) {
    cursorGen = ok ? gen : 0;
    return ok;
  }
  // next and prev go from an entry to the one after (before) it. In keys out of order, or with
  // an entry listed twice, that neighbour can lie behind the start and steps would go round for
  // ever or meet one entry twice. A step must not move back in key order; an entry among equal
  // keys (any record order in foreign files) must be the one its own search finds, and of two
  // listings of one entry only one is.
  void checkStep(std::string_view fromKey, const Path& to, bool forward);
  // The first entry of a run of equal keys met going this way (where first, last or seek land,
  // or a step changed the key) is checked only when the run goes on: alone it cannot be listed
  // twice.
  void checkRunStart(const Path& at, bool forward);
  void checkFound(const Path& at);
  // Whether the entry beside the one at path (after it going forward, before it going back)
  // has the same key, read in place without moving and without reading a page the path does
  // not hold. A branch entry's neighbour lies in a page below it: taken as yes.
  bool runGoesOn(const Path& path, bool forward);
  // The first n entries a walk from `from` meets, into met: for a walk whose keys went down.
  void entriesFrom(std::string_view from, uint64_t n, ntxtree::MetEntries& met);

  // ---- updates (ntx_update.cpp)

  // A page to change in the current update; writePage puts it back.
  Page& mutablePage(uint32_t off);
  void writePage(uint32_t off, const Page& p);
  uint32_t allocPage();
  // A freed page is re-initialised and becomes the head of the free chain; its link sits in
  // the child field of the item at offsets[0].
  void freePage(uint32_t off);
  void writeHeader();
  void insertEntry(const std::string& key, uint32_t recno);
  void removeAt(Path& path);
  // Restores the minimum fill from the deepest page of path upwards: borrow from a sibling,
  // or merge with it and take the separator out of the parent.
  void rebalance(Path& path);
  // Two pages about to be merged or evened out. One page listed twice, or a leaf beside a
  // branch, would be written into a tree that no longer holds together.
  void checkSiblings(const Path& path, size_t d, uint32_t lOff, uint32_t rOff, const Page& l,
                     const Page& r) const;
  void requireWritable() const;
};

namespace ntxtree {

// Holds the index lock for one operation; an update also pins the cache and bumps the version.
class LockScope {
 public:
  LockScope(NtxIndex::Impl& m, bool write) : m_(m), write_(write) {
    if (write) m.requireWritable();
    m.lock(write);
    if (write) {
      m.pinned = true;
      ++m.gen;  // the cursor's pages are about to change
    }
  }
  ~LockScope() {
    if (write_) {
      m_.pinned = false;
      ++m_.gen;
      m_.edits.clear();
      m_.taken.clear();
      // Pages in memory may no longer match the file after a failed update.
      if (!committed_) {
        m_.dropCache();
        m_.headerKnown = false;
      }
    }
    m_.unlock();
  }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;
  void commit() {
    m_.writeHeader();
    committed_ = true;
  }

 private:
  NtxIndex::Impl& m_;
  bool write_;
  bool committed_ = false;
};

}  // namespace ntxtree

}  // namespace kirav::xbase
