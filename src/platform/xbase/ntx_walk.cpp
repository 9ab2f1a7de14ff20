// An open NTX index: its pages as read and checked into the cache, and a path's moves through
// the tree (descent, the leftmost and rightmost ways down, finding an entry); the layout check.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "platform/xbase/error.h"
#include "platform/xbase/ntx_tree.h"
#include "platform/xbase/sysio.h"

namespace kirav::xbase {

using namespace ntxpage;
using namespace ntxtree;

namespace {

// The cache holds the whole index up to this many bytes of pages; beyond, pages not used
// lately make room.
constexpr size_t kCacheCeiling = size_t{64} << 20;
// Floor on cachePages(): however small the index, this many pages may stay cached before eviction
// starts.
constexpr size_t kCacheMinPages = 64;

}  // namespace

// ---- pages

size_t NtxIndex::Impl::cachePages() const {
  // One page more than the file holds, clamped between kCacheMinPages and the ceiling divided by
  // layout.stride, so the ceiling limits the memory that cached pages take rather than file bytes.
  // A file of 10 pages gives 11, which is raised to 64.
  size_t pages = static_cast<size_t>(fileSize) / kPage + 1;
  return std::clamp(pages, kCacheMinPages, kCacheCeiling / layout.stride);
}

// Reads, checks and caches the page at off and returns a reference into the cache. While not
// pinned, the oldest pages go back to spare before the read, so the cache stays under
// cachePages(); a reference returned earlier then stays valid only until a later readPage reuses
// its buffer. While pinned, nothing is evicted and the cache may grow past its cap.
const NtxIndex::Impl::Raw& NtxIndex::Impl::readPage(uint32_t off) {
  if (!pinned)
    for (size_t cap = cachePages(); cache.size() >= cap;) spare.push_back(cache.takeOldest());
  checkRef(off, "strana");
  Raw* r = takeRaw();
  ssize_t got = sys::preadAll(fd, r->b(), kPage, off);
  // A short read at the end of the file counts as damage and a negative one as an I/O error;
  // either way the buffer returns to spare before the error is raised.
  if (got != kPageBytes) {
    spare.push_back(r);
    if (got < 0) fail(path, "read", errno, "Indeks se ne može pročitati");
    damaged("strana na " + std::to_string(off) + " je skraćena");
  }
  // The buffer goes back to spare before check's exception is rethrown, so a bad page loses no
  // Raw.
  try {
    check(off, *r);
  } catch (...) {
    spare.push_back(r);
    throw;
  }
  lastRead = off;
  return *cache.put(off, r);
}

// Drops a leaf page from the cache once a path is done with it. Branch pages stay cached, and
// nothing moves while pinned. lastRead is cleared when it named this page.
void NtxIndex::Impl::release(uint32_t off) {
  if (pinned) return;
  Raw* r = cache.find(off);
  if (r && r->leaf()) spare.push_back(cache.take(off));
  if (lastRead == off) lastRead = 0;
}

// Buffers come in slabs of 64, aligned to 64 bytes and spaced stride bytes apart. Each Raw is
// built in place and given the layout's child and key-bytes offsets. After that it only moves
// between spare and the cache and is never freed on its own; slabs holds the memory.
NtxIndex::Impl::Raw* NtxIndex::Impl::takeRaw() {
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

// Every cached buffer returns to spare, and gen changes with each drop.
void NtxIndex::Impl::dropCache() {
  cache.clear(spare);
  ++gen;
}

void NtxIndex::Impl::forget(uint32_t off) {
  if (Raw* r = cache.take(off)) spare.push_back(r);
  edits.erase(off);
}

// Validates a freshly read page and fills in its decoded fields. It allows at most g.M keys. Each
// of the n + 1 item slots must lie wholly between g.first and the page end, and every nonzero
// child must be a valid reference. Child pointers must be either all zero (a leaf) or all nonzero
// (a branch), and slot 0 decides which.
void NtxIndex::Impl::check(uint32_t off, Raw& r) const {
  size_t n = rd16(r.b());
  if (n > g.M)
    damaged("strana na " + std::to_string(off) + " ima previše ključeva (" + std::to_string(n) +
            ")");
  bool leaf = true;
  for (size_t j = 0; j <= n; ++j) {
    size_t slot = r.slot(j);
    if (slot < g.first || slot + g.item > kPage)
      damaged("položaj stavke " + std::to_string(slot) + " je van opsega u strani na " +
              std::to_string(off));
    uint32_t c = rd32(r.b() + slot);
    if (c != 0) checkRef(c, "podređena strana");
    if (j == 0) leaf = c == 0;
    if ((c == 0) != leaf)
      damaged("strana na " + std::to_string(off) + " meša stavke lista i grane");
  }
  // Only an empty index has a page without keys, and that page is the root leaf.
  if (n == 0 && !leaf) damaged("strana grane na " + std::to_string(off) + " nema ključeva");
  fill(r, n, leaf);
}

// Stores the count, the leaf flag and the n + 1 child pointers in the Raw. The 8-byte key heads
// that lowerBound compares are filled only when keys are at least 8 bytes long.
void NtxIndex::Impl::fill(Raw& r, size_t n, bool leaf) const {
  r.count = static_cast<uint16_t>(n);
  r.isLeaf = leaf;
  uint32_t* child = r.children();
  for (size_t j = 0; j <= n; ++j) child[j] = rd32(r.b() + r.slot(j));
  if (g.keyLength < 8) return;
  uint64_t* head = r.heads();
  for (size_t j = 0; j < n; ++j) head[j] = prefix(r.keyPtr(j));
}

// Makes an owning copy of the page: children, record numbers, and keys packed keyLength bytes
// each. The copy outlives the cached buffer, which verify relies on while it recurses.
NtxIndex::Impl::Page NtxIndex::Impl::decoded(uint32_t off) {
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

// ---- search

size_t NtxIndex::Impl::lowerBound(const Raw& p, const char* key, size_t len,
                                  uint32_t recno, bool byRecno) const {
  // The probes below depend on each other: ask for the whole search block at once.
  for (size_t k = 0; k < p.searchBytes(); k += 64)
    __builtin_prefetch(reinterpret_cast<const char*>(&p) + k);
  __builtin_prefetch(p.b());  // the offsets table, for the keys whose head words agree
  const uint64_t* head = p.heads();
  // Binary search for the first entry not less than (key, recno), or not less than key alone when
  // byRecno is false. The result lies in 0..n, and n means past the last key, which in a branch
  // picks the rightmost child. With keys A, B, B, C, searching for B without recno: mid=2 gives B,
  // so hi=2; mid=1 gives B, so hi=1; mid=0 gives A, so lo=1; the result is 1, the first B.
  size_t lo = 0, hi = p.n();
  // Most keys differ in their first 8 bytes: compare those as one big-endian word.
  const bool word = len >= 8;
  const uint64_t want = word ? prefix(key) : 0;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    int c;
    // Unequal heads decide at once. Equal heads fall back to memcmp over all len bytes, which
    // agrees with the head order because a head holds the first 8 bytes as a big-endian word.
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

// Guards each step down against cycles. A path reaching kMaxDepth is damage, as is a page already
// on the path, or, when walked is given, a page reached twice over the whole walk.
const NtxIndex::Impl::Raw& NtxIndex::Impl::enter(const Path& path, uint32_t off,
                                                 PageSet* walked) {
  if (path.size() >= kMaxDepth) damaged("stablo ima petlju");
  for (const Step& s : path)
    if (s.page == off) damaged("stablo ima petlju kroz stranu na " + std::to_string(off));
  if (walked && !walked->enter(off))
    damaged("strana na " + std::to_string(off) + " se dostiže dva puta");
  return page(off);
}

// Rebuilds path from the root down to a leaf, recording the lowerBound index at each level and
// following that child. The leaf's index may equal its key count, which is one past its last
// entry.
void NtxIndex::Impl::descend(Path& path, const char* key, size_t len, uint32_t recno,
                             bool byRecno, PageSet* walked) {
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

// Appends the leftmost way down from off, with index 0 at every level; the steps already on the
// path count in the cycle check.
void NtxIndex::Impl::pushLeftmost(Path& path, uint32_t off, PageSet* walked) {
  for (;;) {
    const Raw& p = enter(path, off, walked);
    path.push_back({off, 0});
    if (p.leaf()) return;
    off = p.child(0);
  }
}

// Appends the rightmost way down, with index n at every level, which leaves the leaf step one past
// its last key. settleBackward then adjusts the path, and its result is returned.
bool NtxIndex::Impl::pushRightmost(Path& path, uint32_t off) {
  for (;;) {
    const Raw& p = enter(path, off);
    path.push_back({off, p.n()});
    if (p.leaf()) break;
    off = p.child(p.n());
  }
  return settleBackward(path);
}

// The first descent orders by (key, recno). If it does not land on the entry, a second descent
// finds the first entry with this key and steps through every entry with that key, comparing
// record numbers. The entry is therefore found even where equal keys are not in recno order, and
// walked stops that scan if it loops.
bool NtxIndex::Impl::locate(std::string_view key, uint32_t recno, Path& path) {
  descend(path, key.data(), g.keyLength, recno, true);
  if (settleForward(path) && sameEntry(path, key, recno)) return true;
  PageSet walked;
  descend(path, key.data(), g.keyLength, 0, false, &walked);
  // The scan ends at the first different key or when settling or stepping returns false.
  for (bool ok = settleForward(path); ok; ok = stepForward(path, &walked)) {
    const Raw& p = page(path.back().page);
    if (p.key(path.back().index, g.keyLength) != key) break;
    if (p.recno(path.back().index) == recno) return true;
  }
  return false;
}

// ---- the layout check

void NtxIndex::verify() {
  // Checks the whole tree and the free list. Each page must be reached once, with its raw offsets
  // table a permutation. Non-root pages must be at least half full, only a root leaf may be empty,
  // and all leaves must sit at one depth. Entries must rise strictly by (key, recno) over an
  // in-order walk.
  LockScope lock(*impl_, false);
  Impl& m = *impl_;
  const Geometry& g = m.g;
  std::unordered_set<uint32_t> seen;
  int leafDepth = -1;
  std::string prevKey;
  uint32_t prevRecno = 0;
  bool havePrev = false;
  auto bad = [&](uint32_t off, const std::string& what) {
    m.damaged("strana na " + std::to_string(off) + ": " + what);
  };
  // Raw check: every offsets table is a permutation of all slots.
  auto checkSlots = [&](uint32_t off) {
    // Reads the page straight from the file, bypassing the cache. Each of the M + 1 offsets must
    // be g.first plus a multiple of g.item, with the multiple at most M and never repeated. With M
    // = 2, the offsets first, first+2·item, first+item pass, while first+item appearing twice
    // fails.
    unsigned char raw[kPage];
    if (sys::preadAll(m.fd, raw, kPage, off) != kPageBytes) bad(off, "ne može se pročitati");
    std::vector<bool> used(g.M + 1);
    for (size_t j = 0; j <= g.M; ++j) {
      size_t slot = rd16(raw + 2 + 2 * j);
      if (slot < g.first || (slot - g.first) % g.item != 0 || (slot - g.first) / g.item > g.M ||
          used[(slot - g.first) / g.item])
        bad(off, "spisak položaja stavki nije permutacija");
      used[(slot - g.first) / g.item] = true;
    }
  };
  // Visits child i before key i, so prevKey and prevRecno carry across page boundaries in sorted
  // order; the first leaf reached sets the depth that every later leaf must match.
  std::function<void(uint32_t, int)> visit = [&](uint32_t off, int depth) {
    if (depth >= static_cast<int>(kMaxDepth) || !seen.insert(off).second)
      bad(off, "dostiže se dva puta (petlja)");
    checkSlots(off);
    Page p = m.decoded(off);
    // Only the root may hold fewer than g.half keys.
    if (off != m.root && p.n() < g.half) bad(off, "ima manje od pola ključeva");
    if (p.n() == 0 && (off != m.root || !p.leaf())) bad(off, "nema ključeva");
    if (p.leaf() && leafDepth < 0) leafDepth = depth;
    if (p.leaf() && depth != leafDepth) bad(off, "listovi su na različitim dubinama");
    for (size_t i = 0; i <= p.n(); ++i) {
      if (!p.leaf()) visit(p.child[i], depth + 1);
      if (i == p.n()) break;
      std::string k(p.key(i, g.keyLength));
      if (havePrev && (k < prevKey || (k == prevKey && p.recno[i] <= prevRecno)))
        bad(off, "ključevi nisu po redu (ključ, zapis)");
      prevKey = std::move(k);
      prevRecno = p.recno[i];
      havePrev = true;
    }
  };
  visit(m.root, 0);
  // Walks the free list from freeHead. Each free page must be absent from the tree and not listed
  // twice. A page's next link is the 4-byte value at the position its first offset names, where
  // slot 0's child pointer lies.
  for (uint32_t f = m.freeHead; f != 0;) {
    if (!seen.insert(f).second) bad(f, "slobodna strana je i u upotrebi ili je navedena dva puta");
    unsigned char raw[kPage];
    if (sys::preadAll(m.fd, raw, kPage, f) != kPageBytes) bad(f, "ne može se pročitati");
    f = rd32(raw + rd16(raw + 2));
    if (f != 0) m.checkRef(f, "slobodna strana");
  }
}

}  // namespace kirav::xbase
