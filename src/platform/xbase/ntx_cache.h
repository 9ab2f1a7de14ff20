#pragma once
// Pages of an open NTX index as they sit in memory: the stored bytes with what a search needs
// beside them, and the cache that finds them by page number. Internal to the engine.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/xbase/ntx_page.h"

namespace kirav::xbase::ntxpage {

// Keys of 8 bytes or more leave room for at most 55 keys in a page (header checked at open).
constexpr size_t kMaxHeads = 56;

// A page as stored, searched in place through its offsets table (checked when it is read).
struct Raw {
  unsigned char b[kPage];
  size_t count = 0;
  bool isLeaf = true;
  uint32_t off = 0;  // where it is cached
  Raw* newer = nullptr;  // recency list of the cache
  Raw* older = nullptr;
  // First 8 key bytes of each item as big-endian words (keys of 8 bytes or more): a search
  // compares these without touching the items.
  uint64_t head[kMaxHeads];
  size_t n() const { return count; }
  bool leaf() const { return isLeaf; }
  size_t slot(size_t j) const { return rd16(b + 2 + 2 * j); }
  uint32_t child(size_t j) const { return rd32(b + slot(j)); }
  uint32_t recno(size_t j) const { return rd32(b + slot(j) + 4); }
  const char* keyPtr(size_t j) const { return reinterpret_cast<const char*>(b) + slot(j) + 8; }
  std::string_view key(size_t j, size_t kl) const { return {keyPtr(j), kl}; }
};

// Cached pages by page number (one array lookup per page), in order of last use: when full,
// the page used longest ago makes room.
class PageCache {
 public:
  Raw* find(uint32_t off) {
    size_t i = off / kPage;
    Raw* r = i < slots_.size() ? slots_[i] : nullptr;
    if (r && r != newest_) {
      unlink(r);
      linkNewest(r);
    }
    return r;
  }
  size_t size() const { return count_; }
  Raw* put(uint32_t off, Raw* r) {
    size_t i = off / kPage;
    if (i >= slots_.size()) slots_.resize(std::max(i + 1, slots_.size() * 2));
    slots_[i] = r;
    r->off = off;
    linkNewest(r);
    ++count_;
    return r;
  }
  Raw* take(uint32_t off) {
    size_t i = off / kPage;
    Raw* r = i < slots_.size() ? slots_[i] : nullptr;
    if (r) {
      slots_[i] = nullptr;
      unlink(r);
      --count_;
    }
    return r;
  }
  // The page used longest ago, out of the cache; nullptr when empty.
  Raw* takeOldest() { return oldest_ ? take(oldest_->off) : nullptr; }
  // Every page, out of the cache, to out.
  void clear(std::vector<Raw*>& out) {
    while (Raw* r = takeOldest()) out.push_back(r);
  }

 private:
  void unlink(Raw* r) {
    (r->newer ? r->newer->older : newest_) = r->older;
    (r->older ? r->older->newer : oldest_) = r->newer;
    r->newer = r->older = nullptr;
  }
  void linkNewest(Raw* r) {
    r->older = newest_;
    r->newer = nullptr;
    (newest_ ? newest_->newer : oldest_) = r;
    newest_ = r;
  }

  std::vector<Raw*> slots_;
  Raw* newest_ = nullptr;
  Raw* oldest_ = nullptr;
  size_t count_ = 0;
};

}  // namespace kirav::xbase::ntxpage
