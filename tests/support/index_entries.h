#pragma once
// What an index holds, for tests that compare it with its table.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/xbase/ntx.h"

namespace kirav::test {

// The (key, record) pairs of the index, walked in order.
inline std::vector<std::pair<std::string, uint32_t>> entries(xbase::NtxIndex& idx) {
  std::vector<std::pair<std::string, uint32_t>> out;
  idx.walk("", [&](std::string_view k, uint32_t r) {
    out.emplace_back(std::string(k), r);
    return true;
  });
  return out;
}

}  // namespace kirav::test
