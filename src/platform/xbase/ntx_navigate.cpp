// An open NTX index: navigation (first, last, seek, steps, walks) and the checks that keep it
// from going round for ever or meeting one entry twice in a damaged file.
#include <cstring>
#include <optional>
#include <string>
#include <unordered_set>

#include "platform/xbase/ntx_tree.h"

namespace kirav::xbase {

using namespace ntxpage;
using namespace ntxtree;

namespace {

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

}  // namespace

namespace ntxtree {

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

}  // namespace ntxtree

// ---- the checks

bool NtxIndex::Impl::neighbour(std::string_view key, uint32_t recno, int dir) {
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

void NtxIndex::Impl::checkStep(std::string_view fromKey, const Path& to, bool forward) {
  const Raw& p = page(to.back().page);
  int c = std::memcmp(p.keyPtr(to.back().index), fromKey.data(), g.keyLength);
  if (forward ? c < 0 : c > 0)
    damaged("ključevi nisu po redu u strani na " + std::to_string(to.back().page));
  if (c == 0)
    checkFound(to);
  else
    checkRunStart(to, forward);
}

void NtxIndex::Impl::checkRunStart(const Path& at, bool forward) {
  if (runGoesOn(at, forward)) checkFound(at);
}

void NtxIndex::Impl::checkFound(const Path& at) {
  // The search may push the page out of the cache: its key is copied.
  const Raw& p = page(at.back().page);
  char key[kMaxKeyLength];
  std::memcpy(key, p.keyPtr(at.back().index), g.keyLength);
  if (!locate({key, g.keyLength}, p.recno(at.back().index), checked) || checked != at)
    damaged("ključevi nisu po redu ili je stavka navedena dva puta u strani na " +
            std::to_string(at.back().page));
}

bool NtxIndex::Impl::runGoesOn(const Path& path, bool forward) {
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

void NtxIndex::Impl::entriesFrom(std::string_view from, uint64_t n, MetEntries& met) {
  PageSet walked;
  Path path;
  descend(path, from.data(), from.size(), 0, false, &walked);
  for (bool ok = settleForward(path); ok && n > 0; ok = stepForward(path, &walked), --n) {
    const Raw& p = page(path.back().page);
    met.meet(p.key(path.back().index, g.keyLength), p.recno(path.back().index));
  }
}

// ---- navigation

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
      m.damaged("stavka je navedena dva puta u strani na " + std::to_string(path.back().page));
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

}  // namespace kirav::xbase
