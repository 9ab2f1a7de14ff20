#pragma once
// Pages of an open NTX index as they sit in memory: the stored bytes with what a search needs
// beside them, and the cache that finds them by page number. Internal to the engine.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/xbase/ntx_page.h"

namespace kirav::xbase::ntxpage {

// A page as stored, searched in place through its offsets table (checked when it is read).
struct Raw {
  unsigned char b[kPage];
  size_t count = 0;
  bool isLeaf = true;
  bool listed = false;
  // First 8 key bytes of each item as big-endian words (keys of 8 bytes or more): a search
  // compares these without touching the items.
  uint64_t head[92];
  size_t n() const { return count; }
  bool leaf() const { return isLeaf; }
  size_t slot(size_t j) const { return rd16(b + 2 + 2 * j); }
  uint32_t child(size_t j) const { return rd32(b + slot(j)); }
  uint32_t recno(size_t j) const { return rd32(b + slot(j) + 4); }
  const char* keyPtr(size_t j) const { return reinterpret_cast<const char*>(b) + slot(j) + 8; }
  std::string_view key(size_t j, size_t kl) const { return {keyPtr(j), kl}; }
};

// Cached pages by page number: one array lookup per page.
class PageCache {
 public:
  Raw* find(uint32_t off) const {
    size_t i = off / kPage;
    return i < slots_.size() ? slots_[i] : nullptr;
  }
  size_t size() const { return count_; }
  Raw* put(uint32_t off, Raw* r) {
    size_t i = off / kPage;
    if (i >= slots_.size()) slots_.resize(std::max(i + 1, slots_.size() * 2));
    slots_[i] = r;
    listed_.push_back(off);
    ++count_;
    return r;
  }
  Raw* take(uint32_t off) {
    Raw* r = find(off);
    if (r) {
      slots_[off / kPage] = nullptr;
      --count_;
    }
    return r;
  }
  // Moves the pages for which drop is true to out.
  template <class F>
  void removeIf(F drop, std::vector<Raw*>& out) {
    std::vector<uint32_t> keep;
    for (uint32_t off : listed_) {
      Raw*& r = slots_[off / kPage];
      if (!r || r->listed) continue;  // gone, or listed twice
      if (drop(*r)) {
        out.push_back(r);
        r = nullptr;
        --count_;
      } else {
        r->listed = true;
        keep.push_back(off);
      }
    }
    for (uint32_t off : keep) slots_[off / kPage]->listed = false;
    listed_ = std::move(keep);
  }

 private:
  std::vector<Raw*> slots_;
  std::vector<uint32_t> listed_;
  size_t count_ = 0;
};

}  // namespace kirav::xbase::ntxpage
