#pragma once
// Pages of an open NTX index as they sit in memory: the stored bytes with what a search needs
// beside them, and the cache that finds them by page number. Internal to the engine.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/xbase/ntx_page.h"

namespace kirav::xbase::ntxpage {

// A page as stored, searched in place through its offsets table (checked when it is read),
// with what a search needs beside it. In memory: this header, then the first 8 key bytes of
// each item as big-endian words (keys of 8 bytes or more: a search compares these without
// touching the items), then each item's child reference, then the stored bytes. A descent
// then finds its way through one small block per page instead of all over the stored bytes.
struct Raw {
  uint16_t count = 0;
  bool isLeaf = true;
  bool used = false;  // touched since the cache's hand last passed
  uint32_t off = 0;   // where it is cached
  uint32_t ringPos = 0;
  uint16_t childAt = 0, bytesAt = 0;  // from the start of this header

  size_t n() const { return count; }
  bool leaf() const { return isLeaf; }
  const uint64_t* heads() const { return reinterpret_cast<const uint64_t*>(this + 1); }
  uint64_t* heads() { return reinterpret_cast<uint64_t*>(this + 1); }
  uint32_t* children() { return reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(this) + childAt); }
  const uint32_t* children() const {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(this) + childAt);
  }
  const unsigned char* b() const { return reinterpret_cast<const unsigned char*>(this) + bytesAt; }
  unsigned char* b() { return reinterpret_cast<unsigned char*>(this) + bytesAt; }
  size_t slot(size_t j) const { return rd16(b() + 2 + 2 * j); }
  uint32_t child(size_t j) const { return children()[j]; }
  uint32_t recno(size_t j) const { return rd32(b() + slot(j) + 4); }
  const char* keyPtr(size_t j) const { return reinterpret_cast<const char*>(b()) + slot(j) + 8; }
  std::string_view key(size_t j, size_t kl) const { return {keyPtr(j), kl}; }
  // The bytes before the stored page: header, head words, child references.
  size_t searchBytes() const { return bytesAt; }
};
static_assert(sizeof(Raw) == 16);

// Where the parts of a cached page lie for a key length and page capacity, and the bytes one
// cached page takes (a multiple of 64, so that each starts on a cache line).
struct RawLayout {
  uint16_t childAt = 0, bytesAt = 0;
  size_t stride = 0;
  RawLayout() = default;
  RawLayout(size_t keyLength, size_t maxKeys) {
    const size_t heads = keyLength >= 8 ? 8 * maxKeys : 0;
    childAt = static_cast<uint16_t>(sizeof(Raw) + heads);
    bytesAt = static_cast<uint16_t>((childAt + 4 * (maxKeys + 1) + 63) / 64 * 64);
    stride = bytesAt + kPage;
  }
  bool operator==(const RawLayout&) const = default;
};

// Cached pages by page number: a directory of blocks of 512 page slots, a block made when a page
// in it is first cached, so that opening a large index and reading a few pages costs a few
// blocks, not a table as long as the file. When full, the page to make room is chosen the clock
// way, the usual approximation of "used longest ago": a hand goes round the pages, passing (and
// clearing) those touched since it last came by. A hit only sets a flag beside the page's key
// count, so a search touches no other page's memory.
class PageCache {
 public:
  Raw* find(uint32_t off) {
    const size_t i = off / kPage, b = i / kBlock;
    Raw* r = b < dir_.size() && dir_[b] ? dir_[b][i % kBlock] : nullptr;
    if (r) r->used = true;
    return r;
  }
  size_t size() const { return ring_.size(); }
  Raw* put(uint32_t off, Raw* r) {
    slotOf(off) = r;
    r->off = off;
    r->used = true;
    r->ringPos = static_cast<uint32_t>(ring_.size());
    ring_.push_back(r);
    return r;
  }
  Raw* take(uint32_t off) {
    const size_t i = off / kPage, b = i / kBlock;
    if (b >= dir_.size() || !dir_[b]) return nullptr;
    Raw* r = dir_[b][i % kBlock];
    if (r) {
      dir_[b][i % kBlock] = nullptr;
      Raw* last = ring_.back();
      ring_[r->ringPos] = last;
      last->ringPos = r->ringPos;
      ring_.pop_back();
    }
    return r;
  }
  // The page the hand stops at, out of the cache; nullptr when empty.
  Raw* takeOldest() {
    if (ring_.empty()) return nullptr;
    for (;;) {
      if (hand_ >= ring_.size()) hand_ = 0;
      Raw* r = ring_[hand_];
      if (!r->used) return take(r->off);
      r->used = false;
      ++hand_;
    }
  }
  // Every page, out of the cache, to out.
  void clear(std::vector<Raw*>& out) {
    for (Raw* r : ring_) slotOf(r->off) = nullptr;
    out.insert(out.end(), ring_.begin(), ring_.end());
    ring_.clear();
  }

 private:
  static constexpr size_t kBlock = 512;
  Raw*& slotOf(uint32_t off) {
    const size_t i = off / kPage, b = i / kBlock;
    if (b >= dir_.size()) dir_.resize(b + 1);
    if (!dir_[b]) dir_[b] = std::make_unique<Raw*[]>(kBlock);
    return dir_[b][i % kBlock];
  }

  std::vector<std::unique_ptr<Raw*[]>> dir_;
  std::vector<Raw*> ring_;  // the cached pages, in no order
  size_t hand_ = 0;
};

}  // namespace kirav::xbase::ntxpage
