#pragma once
// Codes (byte strings as a field holds them, e.g. the child code) numbered 0, 1, 2... in the
// order they are first added. One flat table of 8-byte slots (a 32-bit tag of the code's hash and
// its number) beside the codes laid one after another: a lookup touches a slot and one code, so
// a pass over millions of rows pays one or two cache misses per row, not the four of a node-based
// map with heap-held keys. Codes compare as whole byte strings: any byte, any length (blank or
// empty included), "A" and "A " are two codes.
//
// CodeRun overlaps those misses: it takes the codes of a pass one by one and hands each back a
// few rows later, its slot and code fetched meanwhile, in the order taken.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/workarea.h"

namespace kirav::common {

// The field's bytes as WorkArea::getText reads them, into `out`, whose buffer serves row after
// row.
void fieldText(const xbase::WorkArea& area, int field, std::string& out);
// The same, appended to `out`.
void appendFieldText(const xbase::WorkArea& area, int field, std::string& out);
// A text field's bytes taken straight from a record, read the same way (a NUL byte as a blank,
// as index keys are built), into `out`.
void recordText(std::string_view stored, std::string& out);

// For a pass that read the area's records in record order, numbering them 0 to count - 1
// (slotOf[recno]; UINT32_MAX for a record it left out): those numbers in the area's controlling
// order, from a walk of its index under a read run (record order when it has none).
std::vector<uint32_t> inControllingOrder(xbase::WorkArea& area, const std::vector<uint32_t>& slotOf,
                                         uint32_t count);

// One pass over the area's records in record order (file order, whatever the table's size),
// those its filter shows and that were there when the pass began: each(number) is called on
// each, current in the area, numbered 0, 1, ... Gives those numbers in the area's controlling
// order, which is set back. `bound`, when given, gets the pass's own bound: the table's size
// when it began.
template <class Each>
std::vector<uint32_t> readInRecordOrder(xbase::WorkArea& area, Each&& each, uint32_t* bound = nullptr) {
  const uint32_t last = area.lastRec();
  if (bound) *bound = last;
  std::vector<uint32_t> slotOf(size_t{last} + 1, UINT32_MAX);
  uint32_t count = 0;
  const int controlling = area.order();
  area.setOrder(0);
  for (area.goTop(); !area.eof(); area.skip()) {
    if (area.recNo() > last) break;  // added by another workstation meanwhile
    slotOf[area.recNo()] = count;
    each(count++);
  }
  area.setOrder(controlling);
  return inControllingOrder(area, slotOf, count);
}

class CodeTable {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // `expected` codes fit without growing (a hint; the table grows as needed).
  explicit CodeTable(size_t expected = 0);

  size_t size() const { return ends_.size() - 1; }
  std::string_view code(uint32_t number) const {
    return {bytes_.data() + ends_[number], ends_[number + 1] - ends_[number]};
  }

  static uint64_t hash(std::string_view code);
  // The code's number, kNone when absent.
  uint32_t find(std::string_view code) const { return find(code, hash(code)); }
  uint32_t find(std::string_view code, uint64_t h) const;
  // The code's number and whether it was added now.
  struct Added {
    uint32_t number;
    bool added;
  };
  Added insert(std::string_view code) { return insert(code, hash(code)); }
  Added insert(std::string_view code, uint64_t h);

  // find and insert for a pass whose codes mostly come in the order they were numbered: the
  // code numbered `near` and the one after it are tried before the hash, so such a pass reads
  // the table in order. near becomes the number found (kNone: start from the first code).
  uint32_t findNear(std::string_view code, uint32_t& near) const;
  Added insertNear(std::string_view code, uint32_t& near);

  // Hints for a lookup to come: fetch the hash's first slot; fetch the code a slot of that hash
  // names (kNone when the first slot is empty), which is most likely the code itself.
  void prefetchSlot(uint64_t h) const { __builtin_prefetch(&slots_[first(h)]); }
  uint32_t prefetchCode(uint64_t h) const;

 private:
  struct Slot {
    uint32_t tag;
    uint32_t number;  // kNone: empty
  };
  size_t first(uint64_t h) const { return static_cast<size_t>(h >> shift_); }
  static uint32_t tagOf(uint64_t h) { return static_cast<uint32_t>(h); }
  void grow();

  std::vector<Slot> slots_;      // a power of two, at most 3/4 in use
  int shift_ = 0;                // 64 - log2(slots_.size())
  std::string bytes_;            // the codes one after another
  std::vector<uint32_t> ends_;   // code n is bytes_[ends_[n], ends_[n + 1])
  size_t expected_ = 0;
};

// A short queue in front of a CodeTable: push(area, field, payload) copies the current record's
// code (as fieldText reads it: the area moves on) and hands back the entry pushed kDepth earlier
// through done(code, hash, payload), by which time its slot and code have been fetched;
// finish(done) hands back the rest. fetch(number, payload) is called halfway with the number the
// code most likely has (kNone for none yet), to fetch what belongs to it. Entries come back in
// the order pushed, so a pass keeps its first-met rules.
template <class Payload>
class CodeRun {
 public:
  static constexpr size_t kDepth = 16;

  explicit CodeRun(const CodeTable& table) : table_(table) {}

  template <class Fetch, class Done>
  void push(const xbase::WorkArea& area, int field, const Payload& payload, Fetch&& fetch,
            Done&& done) {
    if (count_ == kDepth) pop(done);
    Entry& e = ring_[(head_ + count_) % kDepth];
    fieldText(area, field, e.code);
    e.hash = CodeTable::hash(e.code);
    e.payload = payload;
    table_.prefetchSlot(e.hash);
    ++count_;
    if (count_ > kDepth / 2) {
      Entry& half = ring_[(head_ + count_ - 1 - kDepth / 2) % kDepth];
      fetch(table_.prefetchCode(half.hash), half.payload);
    }
  }

  template <class Done>
  void finish(Done&& done) {
    while (count_ > 0) pop(done);
  }

 private:
  struct Entry {
    std::string code;
    uint64_t hash = 0;
    Payload payload{};
  };
  template <class Done>
  void pop(Done& done) {
    Entry& e = ring_[head_];
    head_ = (head_ + 1) % kDepth;
    --count_;
    done(std::string_view(e.code), e.hash, e.payload);
  }

  const CodeTable& table_;
  Entry ring_[kDepth];
  size_t head_ = 0, count_ = 0;
};

}  // namespace kirav::common
