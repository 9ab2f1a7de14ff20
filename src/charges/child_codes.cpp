/*
 * Numbers fixed-width codes using an open-addressed hash table of numbers over one flat byte
 * string. Both add and find first try guessed, which checks the last number found and the one
 * after it, before probing the table. add grows the table once it is more than half full.
 */
#include "charges/child_codes.h"

#include <bit>
#include <cstring>

namespace kirav::charges {

ChildCodes::ChildCodes(size_t width, size_t expected) : width_(width) {
  // The slot count is a power of two, at least 16 and at least twice expected. Example: expected
  // 100 gives 200, rounded up to 256 slots.
  bytes_.reserve(width * expected);
  // At most half full: a probe mostly ends at its first slot.
  slots_.assign(std::bit_ceil(std::max<size_t>(16, expected * 2)), kNone);
}

uint64_t ChildCodes::hash(std::string_view code) const {
  // The length seeds the hash. Whole 8-byte words are mixed first, then the remaining bytes one at
  // a time.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ code.size();
  size_t i = 0;
  for (; i + 8 <= code.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, code.data() + i, 8);
    h = (h ^ w) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  for (; i < code.size(); ++i) h = (h ^ static_cast<unsigned char>(code[i])) * 0x100000001B3ull;
  h ^= h >> 29;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 32);
}

bool ChildCodes::is(uint32_t number, std::string_view code) const {
  return std::memcmp(bytes_.data() + number * width_, code.data(), width_) == 0;
}

uint32_t* ChildCodes::slot(std::string_view code) {
  // The mask works because the size is a power of two. The probe always ends because the table is
  // never more than half full.
  const size_t mask = slots_.size() - 1;
  for (size_t s = hash(code) & mask;; s = (s + 1) & mask)
    if (slots_[s] == kNone || is(slots_[s], code)) return &slots_[s];
}

void ChildCodes::grow() {
  // Doubles the table and reinserts every number; the codes' bytes do not move.
  std::vector<uint32_t> old(slots_.size() * 2, kNone);
  old.swap(slots_);
  for (uint32_t n = 0; n < count_; ++n)
    *slot(std::string_view(bytes_.data() + n * width_, width_)) = n;
}

bool ChildCodes::guessed(std::string_view code) {
  if (last_ != kNone && is(last_, code)) return true;
  const uint32_t next = last_ + 1;  // kNone + 1 wraps to the first code
  if (next >= count_ || !is(next, code)) return false;
  last_ = next;
  return true;
}

uint32_t ChildCodes::add(std::string_view code) {
  // A code of another width can never match, so it gets kNone.
  if (code.size() != width_) return kNone;
  if (guessed(code)) return last_;
  uint32_t* s = slot(code);
  if (*s != kNone) return last_ = *s;
  bytes_.append(code);
  *s = count_;
  last_ = count_++;
  // Example: 8 codes in 16 slots stay as they are; the 9th gives 18 > 16 and grows the table to 32
  // slots.
  if (size_t{count_} * 2 > slots_.size()) grow();
  return last_;
}

uint32_t ChildCodes::find(std::string_view code) {
  if (code.size() != width_) return kNone;
  if (guessed(code)) return last_;
  const uint32_t n = *slot(code);
  if (n != kNone) last_ = n;
  return n;
}

}  // namespace kirav::charges
