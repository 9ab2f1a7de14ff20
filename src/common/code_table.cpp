/*
 * Implements the open-addressing table of codes and the helpers that read field text for it. Each
 * slot holds a 32-bit tag and a code number and is probed linearly from the position given by the
 * hash's top bits. The codes lie end to end in one string indexed by ends_. The table stays at
 * most three-quarters full by doubling and reinserting every code.
 */
#include "common/code_table.h"

#include <algorithm>
#include <cstring>

namespace kirav::common {

namespace {

constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xFF51AFD7ED558CCDull;
  x ^= x >> 33;
  x *= 0xC4CEB9FE1A85EC53ull;
  x ^= x >> 33;
  return x;
}

void appendText(std::string_view stored, std::string& out) {
  const size_t from = out.size();
  out.append(stored);
  // Only the appended part is touched; NULs become blanks, matching the form of index keys.
  std::replace(out.begin() + static_cast<long>(from), out.end(), '\0', ' ');
}

}  // namespace

void fieldText(const xbase::WorkArea& area, int field, std::string& out) {
  out.clear();
  appendFieldText(area, field, out);
}

void appendFieldText(const xbase::WorkArea& area, int field, std::string& out) {
  // Only character fields get the NUL replacement; other types are appended as stored.
  if (area.field(field).type == 'C')
    appendText(area.textView(field), out);
  else
    out.append(area.textView(field));
}

void recordText(std::string_view stored, std::string& out) {
  out.clear();
  appendText(stored, out);
}

std::vector<uint32_t> inControllingOrder(xbase::WorkArea& area, const std::vector<uint32_t>& slotOf,
                                         uint32_t count) {
  std::vector<uint32_t> order;
  order.reserve(count);
  // With no index, the pass numbered records in order, so the result is simply 0 to count - 1.
  if (area.order() == 0) {
    for (uint32_t i = 0; i < count; ++i) order.push_back(i);
    return order;
  }
  // The index's read lock held across the walk, let go now and then for a writer.
  xbase::IndexReadRun run;
  area.index(area.order()).walk({}, [&](std::string_view, uint32_t recno) {
    // Records past the pass's bound, or left out by it (UINT32_MAX), are skipped.
    if (recno < slotOf.size() && slotOf[recno] != UINT32_MAX) order.push_back(slotOf[recno]);
    return true;
  });
  return order;
}

CodeTable::CodeTable(size_t expected) {
  size_t n = 16;
  while (n * 3 / 4 < expected) n *= 2;
  slots_.assign(n, Slot{0, kNone});
  // The first slot is the hash's top log2(n) bits; n = 256 gives a shift of 56.
  shift_ = 64 - __builtin_ctzll(n);
  ends_.reserve(expected + 1);
  ends_.push_back(0);
  expected_ = expected;
}

uint64_t CodeTable::hash(std::string_view code) {
  // Eight bytes at a time; every byte and the length count.
  uint64_t h = code.size() * kMul;
  size_t i = 0;
  for (; i + 8 <= code.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, code.data() + i, 8);
    h = (h ^ w) * kMul;
    h ^= h >> 29;
  }
  // The last under-eight bytes are zero-padded; the length seeded into h keeps codes that differ
  // only by trailing NULs apart.
  if (i < code.size()) {
    uint64_t w = 0;
    std::memcpy(&w, code.data() + i, code.size() - i);
    h = (h ^ w) * kMul;
  }
  return mix(h);
}

uint32_t CodeTable::find(std::string_view code, uint64_t h) const {
  const size_t mask = slots_.size() - 1;
  const uint32_t tag = tagOf(h);
  for (size_t i = first(h);; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    // An empty slot ends the probe: codes are never removed, so no later slot can hold the code.
    if (s.number == kNone) return kNone;
    if (s.tag == tag && this->code(s.number) == code) return s.number;
  }
}

uint32_t CodeTable::findNear(std::string_view code, uint32_t& near) const {
  if (near < size() && this->code(near) == code) return near;
  const uint32_t next = near + 1;  // kNone + 1 wraps to the first code
  if (next < size() && this->code(next) == code) return near = next;
  const uint32_t found = find(code);
  if (found != kNone) near = found;
  return found;
}

CodeTable::Added CodeTable::insertNear(std::string_view code, uint32_t& near) {
  if (const uint32_t found = findNear(code, near); found != kNone) return {found, false};
  const Added added = insert(code);
  near = added.number;
  return added;
}

uint32_t CodeTable::prefetchCode(uint64_t h) const {
  const uint32_t number = slots_[first(h)].number;
  if (number != kNone) __builtin_prefetch(bytes_.data() + ends_[number]);
  return number;
}

CodeTable::Added CodeTable::insert(std::string_view code, uint64_t h) {
  const uint32_t found = find(code, h);
  if (found != kNone) return {found, false};
  // Grows before the insert that would pass three quarters: with 16 slots, the 13th code doubles
  // the table (52 > 48).
  if ((size() + 1) * 4 > slots_.size() * 3) grow();
  const size_t mask = slots_.size() - 1;
  size_t i = first(h);
  while (slots_[i].number != kNone) i = (i + 1) & mask;
  const auto number = static_cast<uint32_t>(size());
  slots_[i] = {tagOf(h), number};
  if (number == 0) bytes_.reserve(expected_ * code.size());  // codes of a field share a width
  bytes_.append(code);
  ends_.push_back(static_cast<uint32_t>(bytes_.size()));
  return {number, true};
}

void CodeTable::grow() {
  // After the swap, old holds the former slots and is dropped. Each code is rehashed from bytes_,
  // since a slot keeps only a 32-bit tag, and one fewer bit is shifted away.
  std::vector<Slot> old(slots_.size() * 2, Slot{0, kNone});
  old.swap(slots_);
  --shift_;
  const size_t mask = slots_.size() - 1;
  for (uint32_t n = 0; n < size(); ++n) {
    const uint64_t h = hash(code(n));
    size_t i = first(h);
    while (slots_[i].number != kNone) i = (i + 1) & mask;
    slots_[i] = {tagOf(h), n};
  }
}

}  // namespace kirav::common
