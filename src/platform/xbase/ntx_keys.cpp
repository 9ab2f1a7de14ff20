// Key bytes by key type, and the flat entry buffer a build sorts.
#include <algorithm>
#include <cstring>

#include "platform/xbase/ntx.h"
#include "platform/xbase/number.h"

namespace kirav::xbase {

namespace ntxkey {

std::string character(std::string_view bytes, size_t width) {
  std::string k(bytes.substr(0, std::min(bytes.size(), width)));
  k.resize(width, ' ');
  return k;
}

std::string date(const Date& d) { return d.toDbf(); }

std::string numberFromField(std::string_view field) {
  std::string k(field);
  size_t i = 0;
  while (i < k.size() && k[i] == ' ') k[i++] = '0';
  if (i < k.size() && k[i] == '-') {
    k[i] = '0';
    // Negative: each digit mirrored below '0' so that larger magnitudes sort lower.
    for (char& c : k)
      if (c >= '0' && c <= '9') c = static_cast<char>(0x2C - (c - '0'));
  }
  return k;
}

std::string number(int64_t value, int width, int decimals) {
  std::optional<std::string> f = formatField(value, width, decimals);
  if (!f) return std::string(static_cast<size_t>(width), '*');
  return numberFromField(*f);
}

std::string logical(bool value) { return value ? "T" : "F"; }

std::string strZero(int64_t value, int width) {
  std::optional<std::string> f = formatField(value, width, 0);
  if (!f) return std::string(static_cast<size_t>(width), '*');
  std::string s = *f;
  size_t minus = s.find('-');
  for (char& c : s)
    if (c == ' ' || c == '-') c = '0';
  if (minus != std::string::npos) s[0] = '-';
  return s;
}

}  // namespace ntxkey

void NtxKeys::reserve(size_t count) {
  keys_.reserve(count * keyLength_);
  recnos_.reserve(count);
}

char* NtxKeys::add(uint32_t recno) {
  size_t at = keys_.size();
  keys_.resize(at + keyLength_, ' ');
  recnos_.push_back(recno);
  return keys_.data() + at;
}

void NtxKeys::add(std::string_view key, uint32_t recno) {
  char* p = add(recno);
  std::memcpy(p, key.data(), std::min(key.size(), keyLength_));
}

std::vector<uint32_t> NtxKeys::sortedOrder() const {
  // Sorting (8-byte big-endian prefix, index) pairs keeps the compares in registers; the full
  // key and the record number break the ties.
  struct Item {
    uint64_t prefix;
    uint32_t index;
  };
  std::vector<Item> items(size());
  const size_t pre = std::min<size_t>(8, keyLength_);
  for (size_t i = 0; i < items.size(); ++i) {
    const unsigned char* k = reinterpret_cast<const unsigned char*>(keys_.data() + i * keyLength_);
    uint64_t p = 0;
    for (size_t j = 0; j < 8; ++j) p = (p << 8) | (j < pre ? k[j] : 0);
    items[i] = {p, static_cast<uint32_t>(i)};
  }
  const char* base = keys_.data();
  const size_t len = keyLength_;
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (len > 8) {
      int c = std::memcmp(base + a.index * len + 8, base + b.index * len + 8, len - 8);
      if (c != 0) return c < 0;
    }
    return recnos_[a.index] != recnos_[b.index] ? recnos_[a.index] < recnos_[b.index]
                                                : a.index < b.index;
  });
  std::vector<uint32_t> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
  return order;
}

}  // namespace kirav::xbase
