// An open NTX index: locks, the page cache check, navigation, insertion and deletion.
#include "platform/xbase/ntx.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "platform/xbase/error.h"
#include "platform/xbase/filelock.h"
#include "platform/xbase/ntx_cache.h"
#include "platform/xbase/ntx_page.h"
#include "platform/xbase/sysio.h"

namespace kirav::xbase {

using namespace ntxpage;

namespace {

constexpr off_t kIndexLockByte = lockoffset::kHeader;
constexpr off_t kShareByte = lockoffset::kShare;
// Held by a writer while it waits for the index byte (an index file has no record bytes).
constexpr off_t kWriterWaitsByte = kIndexLockByte + 1;
// No real tree is this deep (M >= 2 in a file below 4 GB); deeper means a cycle.
constexpr size_t kMaxDepth = 40;
// The cache holds the whole index up to this many bytes of pages; beyond, pages not used
// lately make room.
constexpr size_t kCacheCeiling = size_t{64} << 20;
constexpr size_t kCacheMinPages = 64;
// Another writer holds the index byte only for one update (or a read run for kRunHoldNs): wait
// a while, looking often so that a run's short pause is not missed, then give up.
constexpr int64_t kLockWaitNs = 3'000'000'000;
constexpr long kLockPollNs = 100'000;
// A read run holds the index byte at most this long or this many operations, then leaves it
// free for kRunPauseNs (a few polls of a waiting writer) before it takes it again.
constexpr int64_t kRunHoldNs = 10'000'000;
constexpr uint32_t kRunOps = 20000;
constexpr long kRunPauseNs = 300'000;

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

// The records of one run of equal keys that a walk met. A sound file lists them in ascending
// order, so none can come twice; a run in another order (a foreign file) is looked up.
class RunRecords {
 public:
  void restart() {
    ascending_.clear();
    if (!met_.empty()) met_.clear();
  }
  // False when recno was met before in this run.
  bool meet(uint32_t recno) {
    if (met_.empty()) {
      if (ascending_.empty() || recno > ascending_.back()) {
        ascending_.push_back(recno);
        return true;
      }
      met_.insert(ascending_.begin(), ascending_.end());
    }
    return met_.insert(recno).second;
  }

 private:
  std::vector<uint32_t> ascending_;
  std::unordered_set<uint32_t> met_;
};

// Every entry a walk met, once its keys went down (a damaged file): an entry listed twice can
// then come back anywhere.
class MetEntries {
 public:
  // False when the entry was met before.
  bool meet(std::string_view key, uint32_t recno) {
    std::string entry(key);
    entry.append(reinterpret_cast<const char*>(&recno), sizeof recno);
    return met_.insert(std::move(entry)).second;
  }

 private:
  std::unordered_set<std::string> met_;
};

int64_t nowNs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

void sleepNs(long ns) {
  struct timespec ts {0, ns};
  nanosleep(&ts, nullptr);
}

// The index byte, retried for a while: another writer holds it only for one update. A writer
// kept waiting holds kWriterWaitsByte meanwhile: read runs of other workstations stand back
// from their next hold until it got in (their holds overlapping could keep it out for good).
void lockIndexByte(int fd, const std::string& path, bool write) {
  int64_t deadline = 0;
  bool announced = false;
  auto giveUp = [&](int err) {
    if (announced) (void)sys::lockRange(fd, F_UNLCK, kWriterWaitsByte, 1);
    fail(path, "lock", err, "cannot lock the index");
  };
  for (;;) {
    if (sys::lockRange(fd, write ? F_WRLCK : F_RDLCK, kIndexLockByte, 1) == 0) {
      if (announced) (void)sys::lockRange(fd, F_UNLCK, kWriterWaitsByte, 1);
      return;
    }
    if (errno != EAGAIN && errno != EACCES) giveUp(errno);
    const int err = errno;
    if (write && !announced)
      announced = sys::lockRange(fd, F_WRLCK, kWriterWaitsByte, 1) == 0;
    int64_t now = nowNs();
    if (deadline == 0) deadline = now + kLockWaitNs;
    if (now >= deadline) giveUp(err);
    sleepNs(kLockPollNs);
  }
}

// True when a writer elsewhere waits for the index byte (it holds kWriterWaitsByte).
bool writerWaits(int fd) {
  if (sys::lockRange(fd, F_RDLCK, kWriterWaitsByte, 1) == 0) {
    (void)sys::lockRange(fd, F_UNLCK, kWriterWaitsByte, 1);
    return false;
  }
  return errno == EAGAIN || errno == EACCES;
}

// The shared indexes of this thread whose read run holds the index byte between operations.
struct RunState {
  int depth = 0;
  std::vector<NtxIndex::Impl*> held;
};
thread_local RunState runs;

}  // namespace

// ---- An open index ----------------------------------------------------------------------------

struct NtxIndex::Impl {
  std::string path;
  int fd = -1;
  bool exclusive = false;
  std::string expression;
  int decimals = 0;
  uint16_t signature = 0;
  bool writable = true;
  Geometry g;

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
  PageCache cache;
  uint32_t lastRead = 0;  // the page read from the file last
  struct SlabFree {
    void operator()(char* p) const { ::operator delete[](p, std::align_val_t{64}); }
  };
  RawLayout layout;                                    // of the cached pages, set by the header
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

  ~Impl() {
    if (runHeld) std::erase(runs.held, this);
    if (fd >= 0) sys::close(fd);
  }

  [[noreturn]] void damaged(const std::string& what) const {
    fail(path, "read", 0, "damaged index file: " + what);
  }

  // ---- header and locks

  void readHeader(bool full) {
    unsigned char h[kPage];
    ssize_t got = sys::preadAll(fd, h, full ? kPage : 12, 0);
    if (got < 0) fail(path, "read", errno, "cannot read the index header");
    if (static_cast<size_t>(got) < (full ? kPage : 12)) damaged("shorter than its header");
    uint16_t sig = rd16(h);
    uint16_t ver = rd16(h + 2);
    uint32_t r = rd32(h + 4);
    uint32_t fr = rd32(h + 8);
    if (full) {
      signature = sig;
      uint16_t base = sig & 0x0007;
      if ((base != 0x0003 && base != 0x0006 && base != 0x0007) || (sig & 0xFFE0) != 0)
        fail(path, "open", 0, "index flags " + hex(sig) + " are not supported");
      if (h[280] != 0) fail(path, "open", 0, "descending indexes are not supported");
      writable = (sig & 0x0010) == 0 && h[278] == 0;
      size_t item = rd16(h + 12), kl = rd16(h + 14), m = rd16(h + 18);
      if (kl == 0 || kl > kMaxKeyLength || item != kl + 8 || m < 2 ||
          2 * (m + 2) + (m + 1) * item > kPage)
        damaged("key length " + std::to_string(kl) + ", item size " + std::to_string(item) +
                ", " + std::to_string(m) + " keys per page do not agree");
      g.set(kl, m);
      if (const RawLayout want(kl, m); !(want == layout)) {
        // Cached pages of another shape go, and the memory they sat in.
        cache.clear(spare);
        spare.clear();
        slabs.clear();
        lastRead = 0;
        ++gen;
        layout = want;
      }
      decimals = rd16(h + 16);
      const char* e = reinterpret_cast<const char*>(h + 22);
      expression.assign(e, strnlen(e, 256));
    } else if (sig != signature) {
      dropCache();
      readHeader(true);
      return;
    }
    // The size only changes with the version: measured again when that moved.
    if (full || !headerKnown || ver != version || r != root || fr != freeHead) {
      dropCache();
      if (sys::fstatSize(fd, &fileSize) != 0) fail(path, "read", errno, "cannot read the index");
    }
    version = ver;
    root = r;
    freeHead = fr;
    checkRef(root, "root page");
    if (freeHead != 0) checkRef(freeHead, "free page");
    headerKnown = true;
  }

  void checkRef(uint32_t off, const char* what) const {
    if (off < kPage || off % kPage != 0 || static_cast<off_t>(off) + kPage > fileSize)
      damaged(std::string(what) + " offset " + std::to_string(off) + " out of range");
  }

  void lock(bool write) {
    if (!exclusive && !runs.held.empty()) {
      if (write) {
        // Our own runs would keep this update (through any open of the file) waiting.
        releaseRuns();
      } else if (runHeld && lockDepth == 1 &&
                 (++runOps >= kRunOps || nowNs() - runSince >= kRunHoldNs)) {
        // Held long enough: a writer elsewhere gets its turn before the next hold.
        releaseRun();
        sleepNs(kRunPauseNs);
      }
    }
    if (lockDepth++ > 0) return;
    try {
      if (!exclusive && !write && runs.depth > 0) standBackForWriter();
      if (!exclusive) lockIndexByte(fd, path, write);
      if (!exclusive || !headerKnown) readHeader(false);
    } catch (...) {
      unlock();
      throw;
    }
    if (!write && !exclusive && runs.depth > 0) {
      runHeld = true;
      ++lockDepth;
      runSince = nowNs();
      runOps = 0;
      runs.held.push_back(this);
    }
  }

  // Before a run's hold: while a writer elsewhere waits, this thread's holds are let go and
  // the run waits (as long as a writer may) until it got in; this operation then locks as usual.
  void standBackForWriter() {
    if (!writerWaits(fd)) return;
    releaseRuns();
    for (int64_t deadline = nowNs() + kLockWaitNs; writerWaits(fd) && nowNs() < deadline;)
      sleepNs(kLockPollNs);
  }

  // Gives up the run's hold; the byte is free once no operation is under way.
  void releaseRun() {
    if (!runHeld) return;
    runHeld = false;
    std::erase(runs.held, this);
    unlock();
  }

  // Inside one read operation (and perhaps a run) that nothing else holds: lets go of the index
  // byte for a pause and takes it again. False when something else holds it too. gen moves when
  // the index changed meanwhile.
  bool yieldLock() {
    if (exclusive || lockDepth != 1 + (runHeld ? 1 : 0)) return false;
    releaseRun();
    unlock();
    sleepNs(kRunPauseNs);
    try {
      standBackForWriter();
      lock(false);
    } catch (...) {
      lockDepth = 1;  // the caller's scope lets go of it
      throw;
    }
    return true;
  }

  static void releaseRuns() {
    while (!runs.held.empty()) runs.held.back()->releaseRun();
  }

  void unlock() {
    if (--lockDepth > 0) return;
    if (!exclusive) (void)sys::lockRange(fd, F_UNLCK, kIndexLockByte, 1);
  }

  // ---- pages

  // The whole file when it fits under the ceiling.
  size_t cachePages() const {
    size_t pages = static_cast<size_t>(fileSize) / kPage + 1;
    return std::clamp(pages, kCacheMinPages, kCacheCeiling / layout.stride);
  }

  const Raw& page(uint32_t off) {
    if (Raw* hit = cache.find(off)) return *hit;
    if (!pinned)
      for (size_t cap = cachePages(); cache.size() >= cap;) spare.push_back(cache.takeOldest());
    checkRef(off, "page");
    Raw* r = takeRaw();
    ssize_t got = sys::preadAll(fd, r->b(), kPage, off);
    if (got != kPageBytes) {
      spare.push_back(r);
      if (got < 0) fail(path, "read", errno, "cannot read the index");
      damaged("page at " + std::to_string(off) + " is cut short");
    }
    try {
      check(off, *r);
    } catch (...) {
      spare.push_back(r);
      throw;
    }
    lastRead = off;
    return *cache.put(off, r);
  }

  // A leaf read for one pass out of the cache again (not while an update holds pages).
  void release(uint32_t off) {
    if (pinned) return;
    Raw* r = cache.find(off);
    if (r && r->leaf()) spare.push_back(cache.take(off));
    if (lastRead == off) lastRead = 0;
  }

  Raw* takeRaw() {
    if (spare.empty()) {
      constexpr size_t kSlab = 64;
      char* at = static_cast<char*>(::operator new[](kSlab * layout.stride, std::align_val_t{64}));
      slabs.emplace_back(at);
      for (size_t i = 0; i < kSlab; ++i) {
        Raw* r = new (at + i * layout.stride) Raw;
        r->childAt = layout.childAt;
        r->bytesAt = layout.bytesAt;
        spare.push_back(r);
      }
    }
    Raw* r = spare.back();
    spare.pop_back();
    return r;
  }

  void dropCache() {
    cache.clear(spare);
    ++gen;
  }

  void forget(uint32_t off) {
    if (Raw* r = cache.take(off)) spare.push_back(r);
    edits.erase(off);
  }

  // What a reader relies on: the key count, the used part of the offsets table, page
  // references, and leaf or branch throughout.
  void check(uint32_t off, Raw& r) const {
    size_t n = rd16(r.b());
    if (n > g.M)
      damaged("page at " + std::to_string(off) + " holds " + std::to_string(n) + " keys");
    bool leaf = true;
    for (size_t j = 0; j <= n; ++j) {
      size_t slot = r.slot(j);
      if (slot < g.first || slot + g.item > kPage)
        damaged("item offset " + std::to_string(slot) + " out of range in page at " +
                std::to_string(off));
      uint32_t c = rd32(r.b() + slot);
      if (c != 0) checkRef(c, "child page");
      if (j == 0) leaf = c == 0;
      if ((c == 0) != leaf)
        damaged("page at " + std::to_string(off) + " mixes leaf and branch items");
    }
    // Only an empty index has a page without keys, and that page is the root leaf.
    if (n == 0 && !leaf) damaged("branch page at " + std::to_string(off) + " holds no keys");
    fill(r, n, leaf);
  }

  // The search block of a page whose stored bytes are in place.
  void fill(Raw& r, size_t n, bool leaf) const {
    r.count = static_cast<uint16_t>(n);
    r.isLeaf = leaf;
    uint32_t* child = r.children();
    for (size_t j = 0; j <= n; ++j) child[j] = rd32(r.b() + r.slot(j));
    if (g.keyLength < 8) return;
    uint64_t* head = r.heads();
    for (size_t j = 0; j < n; ++j) head[j] = prefix(r.keyPtr(j));
  }

  Page decoded(uint32_t off) {
    const Raw& r = page(off);
    Page p;
    p.child.resize(r.n() + 1);
    p.recno.resize(r.n());
    p.keys.resize(r.n() * g.keyLength);
    for (size_t j = 0; j <= r.n(); ++j) {
      p.child[j] = r.child(j);
      if (j < r.n()) {
        p.recno[j] = r.recno(j);
        std::memcpy(p.keys.data() + j * g.keyLength, r.keyPtr(j), g.keyLength);
      }
    }
    return p;
  }

  // A page to change in the current update; writePage puts it back.
  Page& mutablePage(uint32_t off) {
    auto it = edits.find(off);
    if (it != edits.end()) return it->second;
    return edits.emplace(off, decoded(off)).first->second;
  }

  void writePage(uint32_t off, const Page& p) {
    unsigned char raw[kPage];
    encodePage(g, p.n(), p.child.data(), p.recno.data(), p.keys.data(), raw);
    if (sys::pwriteAll(fd, raw, kPage, off) != 0) fail(path, "write", errno, "cannot write the index");
    if (static_cast<off_t>(off) + kPage > fileSize) fileSize = off + kPage;
    Raw* r = cache.find(off);
    if (!r) r = cache.put(off, takeRaw());
    std::memcpy(r->b(), raw, kPage);
    fill(*r, p.n(), p.child[0] == 0);
  }

  uint32_t allocPage() {
    if (freeHead != 0) {
      uint32_t off = freeHead;
      unsigned char raw[kPage];
      if (sys::preadAll(fd, raw, kPage, off) != kPageBytes)
        fail(path, "read", errno, "cannot read the index");
      size_t slot = rd16(raw + 2);
      if (slot + 4 > kPage) damaged("free page at " + std::to_string(off));
      uint32_t next = rd32(raw + slot);
      if (next != 0) checkRef(next, "free page");
      // A free page that this update already changed or took is still in use.
      if (next == off || edits.count(off) || !taken.insert(off).second)
        damaged("free page at " + std::to_string(off) + " is in use");
      freeHead = next;
      forget(off);
      return off;
    }
    off_t end = (fileSize + kPage - 1) / kPage * kPage;
    // Page references are 32-bit byte offsets.
    if (end + kPage > off_t{0xFFFFFFFF}) fail(path, "write", EFBIG, "the index file is full");
    fileSize = end + kPage;
    return static_cast<uint32_t>(end);
  }

  // A freed page is re-initialised and becomes the head of the free chain; its link sits in
  // the child field of the item at offsets[0].
  void freePage(uint32_t off) {
    unsigned char raw[kPage];
    encodePage(g, 0, nullptr, nullptr, nullptr, raw);
    wr32(raw + g.first, freeHead);
    if (sys::pwriteAll(fd, raw, kPage, off) != 0) fail(path, "write", errno, "cannot write the index");
    forget(off);
    freeHead = off;
  }

  void writeHeader() {
    unsigned char h[12];
    wr16(h, signature);
    wr16(h + 2, ++version);
    wr32(h + 4, root);
    wr32(h + 8, freeHead);
    if (sys::pwriteAll(fd, h, sizeof h, 0) != 0) fail(path, "write", errno, "cannot write the index");
  }

  // ---- search

  // First item of p that is >= target: over len key bytes, then by record number if byRecno.
  size_t lowerBound(const Raw& p, const char* key, size_t len, uint32_t recno,
                    bool byRecno) const {
    // The probes below depend on each other: ask for the whole search block at once.
    for (size_t k = 0; k < p.searchBytes(); k += 64)
      __builtin_prefetch(reinterpret_cast<const char*>(&p) + k);
    __builtin_prefetch(p.b());  // the offsets table, for the keys whose head words agree
    const uint64_t* head = p.heads();
    size_t lo = 0, hi = p.n();
    // Most keys differ in their first 8 bytes: compare those as one big-endian word.
    const bool word = len >= 8;
    const uint64_t want = word ? prefix(key) : 0;
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      int c;
      if (word && head[mid] != want)
        c = head[mid] < want ? -1 : 1;
      else
        c = len ? std::memcmp(p.keyPtr(mid), key, len) : 0;  // an empty key may have no bytes
      if (c == 0 && byRecno) {
        uint32_t r = p.recno(mid);
        c = r < recno ? -1 : r > recno ? 1 : 0;
      }
      if (c < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    return lo;
  }

  // Every step down the tree comes through here. A page that is already on the path (or a
  // path deeper than any real tree) is a cycle; a page a walk entered before is listed twice.
  const Raw& enter(const Path& path, uint32_t off, PageSet* walked = nullptr) {
    if (path.size() >= kMaxDepth) damaged("the tree has a cycle");
    for (const Step& s : path)
      if (s.page == off) damaged("the tree has a cycle through page at " + std::to_string(off));
    if (walked && !walked->enter(off))
      damaged("page at " + std::to_string(off) + " is reached twice");
    return page(off);
  }

  // Descends to the leaf where target would go; path ends at the leaf position.
  void descend(Path& path, const char* key, size_t len, uint32_t recno, bool byRecno,
               PageSet* walked = nullptr) {
    path.clear();
    uint32_t off = root;
    for (;;) {
      const Raw& p = enter(path, off, walked);
      size_t i = lowerBound(p, key, len, recno, byRecno);
      path.push_back({off, i});
      if (p.leaf()) return;
      off = p.child(i);
    }
  }

  // Moves a position that may sit after the last item of its page up to the next item.
  bool settleForward(Path& path) {
    while (!path.empty()) {
      const Raw& p = page(path.back().page);
      if (path.back().index < p.n()) return true;
      path.pop_back();
    }
    return false;
  }

  void pushLeftmost(Path& path, uint32_t off, PageSet* walked = nullptr) {
    for (;;) {
      const Raw& p = enter(path, off, walked);
      path.push_back({off, 0});
      if (p.leaf()) return;
      off = p.child(0);
    }
  }

  // Descends to the last item under off; false when that subtree is empty.
  bool pushRightmost(Path& path, uint32_t off) {
    for (;;) {
      const Raw& p = enter(path, off);
      path.push_back({off, p.n()});
      if (p.leaf()) break;
      off = p.child(p.n());
    }
    return settleBackward(path);
  }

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
  bool locate(std::string_view key, uint32_t recno, Path& path) {
    descend(path, key.data(), g.keyLength, recno, true);
    if (settleForward(path) && sameEntry(path, key, recno)) return true;
    PageSet walked;
    descend(path, key.data(), g.keyLength, 0, false, &walked);
    for (bool ok = settleForward(path); ok; ok = stepForward(path, &walked)) {
      const Raw& p = page(path.back().page);
      if (p.key(path.back().index, g.keyLength) != key) break;
      if (p.recno(path.back().index) == recno) return true;
    }
    return false;
  }

  std::string fullKey(std::string_view key) const { return ntxkey::character(key, g.keyLength); }

  // Moves the cursor from (key, recno) to its neighbour in direction dir (> 0 forward); false at
  // the ends. key holds keyLength bytes. Where the cursor still stands on that entry it steps
  // from there; else it finds the entry (or, when it is gone, its place) from the root.
  bool neighbour(std::string_view key, uint32_t recno, int dir) {
    Path& path = cursor;
    bool ok;
    if (cursorGen == gen && !path.empty() && sameEntry(path, key, recno))
      ok = dir > 0 ? stepForward(path) : stepBackward(path);
    else if (locate(key, recno, path))
      ok = dir > 0 ? stepForward(path) : stepBackward(path);
    else {
      descend(path, key.data(), key.size(), recno, true);
      ok = dir > 0 ? settleForward(path) : settleBackward(path);
    }
    cursorGen = 0;
    if (ok) checkStep(key, path, dir > 0);
    return placed(ok);
  }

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
  void checkStep(std::string_view fromKey, const Path& to, bool forward) {
    const Raw& p = page(to.back().page);
    int c = std::memcmp(p.keyPtr(to.back().index), fromKey.data(), g.keyLength);
    if (forward ? c < 0 : c > 0)
      damaged("keys out of order in page at " + std::to_string(to.back().page));
    if (c == 0)
      checkFound(to);
    else
      checkRunStart(to, forward);
  }

  // The first entry of a run of equal keys met going this way (where first, last or seek land,
  // or a step changed the key) is checked only when the run goes on: alone it cannot be listed
  // twice.
  void checkRunStart(const Path& at, bool forward) {
    if (runGoesOn(at, forward)) checkFound(at);
  }

  void checkFound(const Path& at) {
    // The search may push the page out of the cache: its key is copied.
    const Raw& p = page(at.back().page);
    char key[kMaxKeyLength];
    std::memcpy(key, p.keyPtr(at.back().index), g.keyLength);
    if (!locate({key, g.keyLength}, p.recno(at.back().index), checked) || checked != at)
      damaged("keys out of order or listed twice in page at " + std::to_string(at.back().page));
  }

  // Whether the entry beside the one at path (after it going forward, before it going back)
  // has the same key, read in place without moving and without reading a page the path does
  // not hold. A branch entry's neighbour lies in a page below it: taken as yes.
  bool runGoesOn(const Path& path, bool forward) {
    const Raw& p = page(path.back().page);
    const size_t i = path.back().index;
    if (!p.leaf()) return true;
    if (forward ? i + 1 < p.n() : i > 0)
      return std::memcmp(p.keyPtr(forward ? i + 1 : i - 1), p.keyPtr(i), g.keyLength) == 0;
    // At the leaf's edge: the separator of the nearest page above with one on that side. The
    // leaf may leave the cache meanwhile: its key is copied.
    char key[kMaxKeyLength];
    std::memcpy(key, p.keyPtr(i), g.keyLength);
    for (size_t d = path.size() - 1; d-- > 0;) {
      const Raw& q = page(path[d].page);
      const size_t j = path[d].index;
      if (forward ? j < q.n() : j > 0)
        return std::memcmp(q.keyPtr(forward ? j : j - 1), key, g.keyLength) == 0;
    }
    return false;  // the last entry (the first, going back)
  }

  // The first n entries a walk from `from` meets, into met: for a walk whose keys went down.
  void entriesFrom(std::string_view from, uint64_t n, MetEntries& met) {
    PageSet walked;
    Path path;
    descend(path, from.data(), from.size(), 0, false, &walked);
    for (bool ok = settleForward(path); ok && n > 0; ok = stepForward(path, &walked), --n) {
      const Raw& p = page(path.back().page);
      met.meet(p.key(path.back().index, g.keyLength), p.recno(path.back().index));
    }
  }

  // ---- updates

  void insertEntry(const std::string& key, uint32_t recno) {
    Path path;
    descend(path, key.data(), g.keyLength, recno, true);
    Page* p = &mutablePage(path.back().page);
    size_t i = path.back().index;
    p->recno.insert(p->recno.begin() + i, recno);
    p->keys.insert(i * g.keyLength, key);
    p->child.insert(p->child.begin() + i, 0);
    // Split upwards while a page overflows.
    for (size_t d = path.size() - 1;; --d) {
      uint32_t off = path[d].page;
      p = &mutablePage(off);
      if (p->n() <= g.M) {
        writePage(off, *p);
        return;
      }
      const size_t mid = p->n() / 2;
      Page right;
      right.recno.assign(p->recno.begin() + mid + 1, p->recno.end());
      right.keys.assign(p->keys, (mid + 1) * g.keyLength);
      right.child.assign(p->child.begin() + mid + 1, p->child.end());
      uint32_t upRecno = p->recno[mid];
      std::string upKey(p->key(mid, g.keyLength));
      p->recno.resize(mid);
      p->keys.resize(mid * g.keyLength);
      p->child.resize(mid + 1);
      uint32_t rightOff = allocPage();
      writePage(off, *p);
      writePage(rightOff, right);
      if (d == 0) {
        Page top;
        top.recno = {upRecno};
        top.keys = upKey;
        top.child = {off, rightOff};
        uint32_t topOff = allocPage();
        writePage(topOff, top);
        root = topOff;
        return;
      }
      Page& parent = mutablePage(path[d - 1].page);
      size_t j = path[d - 1].index;
      parent.recno.insert(parent.recno.begin() + j, upRecno);
      parent.keys.insert(j * g.keyLength, upKey);
      parent.child.insert(parent.child.begin() + j + 1, rightOff);
    }
  }

  void removeAt(Path& path) {
    size_t d = path.size() - 1;
    Page& p = mutablePage(path[d].page);
    size_t i = path[d].index;
    if (p.leaf()) {
      p.recno.erase(p.recno.begin() + i);
      p.keys.erase(i * g.keyLength, g.keyLength);
      p.child.erase(p.child.begin() + i);
      writePage(path[d].page, p);
    } else {
      // Replace by its predecessor, the last item of the leaf reached through child(i).
      uint32_t off = p.child[i];
      for (;;) {
        const Raw& c = enter(path, off);
        path.push_back({off, c.n()});
        if (c.leaf()) break;
        off = c.child(c.n());
      }
      Page& leaf = mutablePage(path.back().page);
      if (leaf.n() == 0) damaged("empty leaf page at " + std::to_string(path.back().page));
      size_t last = leaf.n() - 1;
      p.recno[i] = leaf.recno[last];
      std::memcpy(p.keys.data() + i * g.keyLength, leaf.keys.data() + last * g.keyLength,
                  g.keyLength);
      leaf.recno.pop_back();
      leaf.keys.resize(last * g.keyLength);
      leaf.child.pop_back();
      writePage(path[d].page, p);
      writePage(path.back().page, leaf);
    }
    rebalance(path);
  }

  // Restores the minimum fill from the deepest page of path upwards: borrow from a sibling,
  // or merge with it and take the separator out of the parent.
  void rebalance(Path& path) {
    for (size_t d = path.size() - 1;; --d) {
      uint32_t off = path[d].page;
      Page& x = mutablePage(off);
      if (d == 0) {
        if (x.n() == 0 && !x.leaf()) {
          root = x.child[0];
          freePage(off);
        }
        return;
      }
      if (x.n() >= g.half) return;
      Page& q = mutablePage(path[d - 1].page);
      size_t j = path[d - 1].index;
      size_t sep = j > 0 ? j - 1 : j;
      uint32_t lOff = q.child[sep], rOff = q.child[sep + 1];
      Page& l = mutablePage(lOff);
      Page& r = mutablePage(rOff);
      checkSiblings(path, d, lOff, rOff, l, r);
      if (l.n() + r.n() + 1 <= g.M) {
        l.recno.push_back(q.recno[sep]);
        l.keys.append(q.key(sep, g.keyLength));
        l.recno.insert(l.recno.end(), r.recno.begin(), r.recno.end());
        l.keys += r.keys;
        l.child.insert(l.child.end(), r.child.begin(), r.child.end());
        q.recno.erase(q.recno.begin() + sep);
        q.keys.erase(sep * g.keyLength, g.keyLength);
        q.child.erase(q.child.begin() + sep + 1);
        writePage(lOff, l);
        freePage(rOff);
        writePage(path[d - 1].page, q);
        continue;
      }
      // Even out the two pages around a new separator.
      std::vector<uint32_t> recnos(l.recno);
      recnos.push_back(q.recno[sep]);
      recnos.insert(recnos.end(), r.recno.begin(), r.recno.end());
      std::string keys = l.keys;
      keys.append(q.key(sep, g.keyLength));
      keys += r.keys;
      std::vector<uint32_t> children(l.child);
      children.insert(children.end(), r.child.begin(), r.child.end());
      size_t a = (recnos.size() - 1) / 2;
      l.recno.assign(recnos.begin(), recnos.begin() + a);
      l.keys.assign(keys, 0, a * g.keyLength);
      l.child.assign(children.begin(), children.begin() + a + 1);
      q.recno[sep] = recnos[a];
      std::memcpy(q.keys.data() + sep * g.keyLength, keys.data() + a * g.keyLength, g.keyLength);
      r.recno.assign(recnos.begin() + a + 1, recnos.end());
      r.keys.assign(keys, (a + 1) * g.keyLength);
      r.child.assign(children.begin() + a + 1, children.end());
      writePage(lOff, l);
      writePage(rOff, r);
      writePage(path[d - 1].page, q);
      return;
    }
  }

  // Two pages about to be merged or evened out. One page listed twice, or a leaf beside a
  // branch, would be written into a tree that no longer holds together.
  void checkSiblings(const Path& path, size_t d, uint32_t lOff, uint32_t rOff, const Page& l,
                     const Page& r) const {
    bool twice = lOff == rOff;
    for (size_t k = 0; k < d; ++k) twice = twice || path[k].page == lOff || path[k].page == rOff;
    if (twice) damaged("page at " + std::to_string(rOff) + " is listed twice");
    if (l.leaf() != r.leaf())
      damaged("leaves at different depths below page at " + std::to_string(path[d - 1].page));
  }

  void requireWritable() const {
    if (!writable)
      fail(path, "write", 0,
           "index flags " + hex(signature) + " allow reading only: rebuild the index");
  }
};

namespace {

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
  void commit() {
    m_.writeHeader();
    committed_ = true;
  }

 private:
  NtxIndex::Impl& m_;
  bool write_;
  bool committed_ = false;
};

}  // namespace

std::unique_ptr<NtxIndex> NtxIndex::open(const std::string& path, Mode mode) {
  auto m = std::make_unique<Impl>();
  m->path = path;
  m->exclusive = mode == Mode::Exclusive;
  m->fd = sys::open(path, O_RDWR);
  if (m->fd < 0 && openRefusedAsBusy(errno)) return nullptr;
  if (m->fd < 0) fail(path, "open", errno, "cannot open the index");
  if (sys::lockRange(m->fd, m->exclusive ? F_WRLCK : F_RDLCK, kShareByte, 1) != 0) {
    if (errno == EAGAIN || errno == EACCES) return nullptr;
    fail(path, "lock", errno, "cannot lock the index");
  }
  // The header's fixed part is read once; the moving part (version, root, free) per lock.
  if (!m->exclusive) lockIndexByte(m->fd, path, false);
  try {
    m->readHeader(true);
  } catch (...) {
    if (!m->exclusive) (void)sys::lockRange(m->fd, F_UNLCK, kIndexLockByte, 1);
    throw;
  }
  if (!m->exclusive) (void)sys::lockRange(m->fd, F_UNLCK, kIndexLockByte, 1);
  return std::unique_ptr<NtxIndex>(new NtxIndex(std::move(m)));
}

NtxIndex::NtxIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NtxIndex::~NtxIndex() = default;
const std::string& NtxIndex::path() const { return impl_->path; }
const std::string& NtxIndex::expression() const { return impl_->expression; }
size_t NtxIndex::keyLength() const { return impl_->g.keyLength; }
int NtxIndex::decimals() const { return impl_->decimals; }
bool NtxIndex::exclusive() const { return impl_->exclusive; }
bool NtxIndex::writable() const { return impl_->writable; }

std::optional<NtxEntry> NtxIndex::first() {
  LockScope lock(*impl_, false);
  Impl& m = *impl_;
  m.cursor.clear();
  m.pushLeftmost(m.cursor, m.root);
  if (!m.placed(m.settleForward(m.cursor))) return std::nullopt;
  m.checkRunStart(m.cursor, true);
  return m.entryAt(m.cursor);
}

std::optional<NtxEntry> NtxIndex::last() {
  LockScope lock(*impl_, false);
  Impl& m = *impl_;
  m.cursor.clear();
  if (!m.placed(m.pushRightmost(m.cursor, m.root))) return std::nullopt;
  m.checkRunStart(m.cursor, false);
  return m.entryAt(m.cursor);
}

std::optional<NtxEntry> NtxIndex::next(std::string_view key, uint32_t recno) {
  LockScope lock(*impl_, false);
  std::string k = impl_->fullKey(key);
  if (!impl_->neighbour(k, recno, 1)) return std::nullopt;
  return impl_->entryAt(impl_->cursor);
}

std::optional<NtxEntry> NtxIndex::prev(std::string_view key, uint32_t recno) {
  LockScope lock(*impl_, false);
  std::string k = impl_->fullKey(key);
  if (!impl_->neighbour(k, recno, -1)) return std::nullopt;
  return impl_->entryAt(impl_->cursor);
}

bool NtxIndex::step(std::string& key, uint32_t& recno, int direction) {
  LockScope lock(*impl_, false);
  Impl& m = *impl_;
  if (key.size() != m.g.keyLength) key = m.fullKey(key);
  if (!m.neighbour(key, recno, direction)) return false;
  const Raw& p = m.page(m.cursor.back().page);
  size_t i = m.cursor.back().index;
  key.assign(p.keyPtr(i), m.g.keyLength);
  recno = p.recno(i);
  return true;
}

NtxSeekResult NtxIndex::seek(std::string_view value) {
  LockScope lock(*impl_, false);
  Impl& m = *impl_;
  value = value.substr(0, std::min(value.size(), m.g.keyLength));
  m.descend(m.cursor, value.data(), value.size(), 0, false);
  NtxSeekResult r;
  if (!m.placed(m.settleForward(m.cursor))) return r;
  m.checkRunStart(m.cursor, true);
  r.entry = m.entryAt(m.cursor);
  r.found = std::string_view(r.entry->key).substr(0, value.size()) == value;
  return r;
}

void NtxIndex::walk(std::string_view from,
                    const std::function<bool(std::string_view key, uint32_t recno)>& visit) {
  LockScope lock(*impl_, false);
  Impl& m = *impl_;
  from = from.substr(0, std::min(from.size(), m.g.keyLength));
  PageSet walked;
  Impl::Path path;
  m.descend(path, from.data(), from.size(), 0, false, &walked);
  // The key is copied out: visit may use this index, which may drop cached pages.
  std::string key(m.g.keyLength, ' ');
  int64_t since = nowNs();
  uint32_t steps = 0;
  // A walk passes each leaf once: a leaf it had to read leaves the cache again when the walk
  // moves on, so that walking a large index does not fill memory with pages read once.
  uint32_t ownLeaf = 0;
  // While keys never go down, an entry listed twice lies within one run of equal keys. Keys
  // that go down (a damaged file, still walked as its pages lie) leave no such bound: from
  // there on every entry met, those before included, is looked up.
  RunRecords run;
  std::optional<MetEntries> all;
  uint64_t met = 0;
  for (bool ok = m.settleForward(path); ok;) {
    if (ownLeaf != path.back().page) {
      if (ownLeaf) m.release(ownLeaf);
      ownLeaf = m.lastRead == path.back().page ? m.lastRead : 0;
    }
    const Raw& p = m.page(path.back().page);
    size_t i = path.back().index;
    const uint32_t recno = p.recno(i);
    const int c = met > 0 ? std::memcmp(p.keyPtr(i), key.data(), m.g.keyLength) : 1;
    std::memcpy(key.data(), p.keyPtr(i), m.g.keyLength);
    if (c < 0 && !all) m.entriesFrom(from, met, all.emplace());
    bool fresh;
    if (all) {
      fresh = all->meet(key, recno);
    } else {
      if (c > 0) run.restart();
      fresh = run.meet(recno);
    }
    if (!fresh)
      m.damaged("an entry is listed twice in page at " + std::to_string(path.back().page));
    ++met;
    if (!visit(key, recno)) return;
    // A long walk lets a writer elsewhere in as a read run does, then goes on after the
    // entry it visited last (found again when the index changed meanwhile).
    const uint64_t gen = m.gen;
    if (++steps % 8 == 0 && nowNs() - since >= kRunHoldNs && m.yieldLock()) {
      since = nowNs();
      if (m.gen != gen) {
        walked = PageSet();  // pages of the changed index are entered afresh
        if (!m.locate(key, recno, path)) {
          m.descend(path, key.data(), key.size(), recno, true, &walked);
          ok = m.settleForward(path);
          continue;
        }
      }
    }
    ok = m.stepForward(path, &walked);
  }
  if (ownLeaf) m.release(ownLeaf);
}

uint64_t NtxIndex::count() {
  uint64_t n = 0;
  walk({}, [&](std::string_view, uint32_t) {
    ++n;
    return true;
  });
  return n;
}

void NtxIndex::insert(std::string_view key, uint32_t recno) {
  LockScope lock(*impl_, true);
  impl_->insertEntry(impl_->fullKey(key), recno);
  lock.commit();
}

bool NtxIndex::remove(std::string_view key, uint32_t recno) {
  LockScope lock(*impl_, true);
  Impl::Path path;
  if (!impl_->locate(impl_->fullKey(key), recno, path)) return false;
  impl_->removeAt(path);
  lock.commit();
  return true;
}

void NtxIndex::update(std::string_view oldKey, std::string_view newKey, uint32_t recno) {
  std::string o = ntxkey::character(oldKey, keyLength());
  std::string n = ntxkey::character(newKey, keyLength());
  if (o == n) return;
  LockScope lock(*impl_, true);
  Impl::Path path;
  if (impl_->locate(o, recno, path)) impl_->removeAt(path);
  impl_->insertEntry(n, recno);
  lock.commit();
}

IndexReadRun::IndexReadRun() { ++runs.depth; }

IndexReadRun::~IndexReadRun() {
  if (--runs.depth == 0) NtxIndex::Impl::releaseRuns();
}

void IndexReadRun::pause() { NtxIndex::Impl::releaseRuns(); }

void NtxIndex::verify() {
  LockScope lock(*impl_, false);
  Impl& m = *impl_;
  const Geometry& g = m.g;
  std::unordered_set<uint32_t> seen;
  int leafDepth = -1;
  std::string prevKey;
  uint32_t prevRecno = 0;
  bool havePrev = false;
  auto bad = [&](uint32_t off, const std::string& what) {
    m.damaged("page at " + std::to_string(off) + ": " + what);
  };
  // Raw check: every offsets table is a permutation of all slots.
  auto checkSlots = [&](uint32_t off) {
    unsigned char raw[kPage];
    if (sys::preadAll(m.fd, raw, kPage, off) != kPageBytes) bad(off, "cannot be read");
    std::vector<bool> used(g.M + 1);
    for (size_t j = 0; j <= g.M; ++j) {
      size_t slot = rd16(raw + 2 + 2 * j);
      if (slot < g.first || (slot - g.first) % g.item != 0 || (slot - g.first) / g.item > g.M ||
          used[(slot - g.first) / g.item])
        bad(off, "offsets table is not a permutation");
      used[(slot - g.first) / g.item] = true;
    }
  };
  std::function<void(uint32_t, int)> visit = [&](uint32_t off, int depth) {
    if (depth >= static_cast<int>(kMaxDepth) || !seen.insert(off).second)
      bad(off, "reached twice (cycle)");
    checkSlots(off);
    Page p = m.decoded(off);
    if (off != m.root && p.n() < g.half) bad(off, "fewer than half the keys");
    if (p.n() == 0 && (off != m.root || !p.leaf())) bad(off, "no keys");
    if (p.leaf() && leafDepth < 0) leafDepth = depth;
    if (p.leaf() && depth != leafDepth) bad(off, "leaves at different depths");
    for (size_t i = 0; i <= p.n(); ++i) {
      if (!p.leaf()) visit(p.child[i], depth + 1);
      if (i == p.n()) break;
      std::string k(p.key(i, g.keyLength));
      if (havePrev && (k < prevKey || (k == prevKey && p.recno[i] <= prevRecno)))
        bad(off, "keys out of (key, record) order");
      prevKey = std::move(k);
      prevRecno = p.recno[i];
      havePrev = true;
    }
  };
  visit(m.root, 0);
  for (uint32_t f = m.freeHead; f != 0;) {
    if (!seen.insert(f).second) bad(f, "free page also in use or listed twice");
    unsigned char raw[kPage];
    if (sys::preadAll(m.fd, raw, kPage, f) != kPageBytes) bad(f, "cannot be read");
    f = rd32(raw + rd16(raw + 2));
    if (f != 0) m.checkRef(f, "free page");
  }
}

}  // namespace kirav::xbase
