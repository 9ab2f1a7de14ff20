#pragma once
// NTX files laid out page by page, for tests of foreign and damaged indexes.
#include <cstdint>
#include <string>
#include <vector>

namespace kirav::test {

struct NtxItem {
  uint32_t child = 0;  // page offset, 0 in a leaf
  uint32_t recno = 0;
  std::string key;     // blank padded to the key length
};

// The offset of the i-th page after the header.
inline uint32_t ntxPageAt(size_t i) { return static_cast<uint32_t>(1024 * (i + 1)); }

// A whole index file: the header (expression, key length, root offset, no free pages) and the
// pages in file order, page i at ntxPageAt(i). Each page lists its keyed items and then one
// more item whose child is the rightmost pointer (record and key of that one are not written).
std::string ntxFile(const std::string& expression, size_t keyLength, uint32_t root,
                    const std::vector<std::vector<NtxItem>>& pages);

}  // namespace kirav::test
