#pragma once
// Children's codes (SIFRA of a card, VEZA of an account row) of one width, each distinct code
// numbered once in the order added, so that a pass over FINANS in record order can gather a
// child's rows without a seek per row. A lookup hashes the bytes after trying the last code
// found and the one after it: a child's rows mostly lie together, or a month's rows come in the
// order the codes were added, and those guesses keep a long pass on memory read in order.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kirav::charges {

class ChildCodes {
 public:
  static constexpr uint32_t kNone = UINT32_MAX;

  // expected: about how many distinct codes will be added (room is made for them at once).
  ChildCodes(size_t width, size_t expected);

  // The code's number: a new one (size() before the call) when the code was not there yet.
  uint32_t add(std::string_view code);
  // The code's number; kNone when it was never added (a code of another width included).
  uint32_t find(std::string_view code);
  uint32_t size() const { return count_; }

 private:
  uint64_t hash(std::string_view code) const;
  bool is(uint32_t number, std::string_view code) const;
  bool guessed(std::string_view code);  // the code is the last found or the next: last_ is it
  uint32_t* slot(std::string_view code);  // the code's slot, or the empty one where it belongs
  void grow();

  size_t width_;
  uint32_t count_ = 0;
  uint32_t last_ = kNone;
  std::string bytes_;            // code number n at n * width_
  std::vector<uint32_t> slots_;  // open addressing, a power of two long, kNone when empty
};

}  // namespace kirav::charges
