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
  // The first 16 key bytes (as two big-endian words) and the record number travel with each
  // item, so almost every compare stays in registers; only items whose first 16 bytes agree
  // are then checked, and if need be reordered, over the rest of the key.
  struct Item {
    uint64_t hi, lo;
    uint32_t recno, index;
  };
  const size_t len = keyLength_;
  const char* base = keys_.data();
  auto word = [&](const unsigned char* k, size_t from) {
    uint64_t w = 0;
    for (size_t j = from; j < from + 8; ++j) w = (w << 8) | (j < len ? k[j] : 0);
    return w;
  };
  std::vector<Item> items(size());
  for (size_t i = 0; i < items.size(); ++i) {
    const unsigned char* k = reinterpret_cast<const unsigned char*>(base + i * len);
    items[i] = {word(k, 0), word(k, 8), recnos_[i], static_cast<uint32_t>(i)};
  }
  auto head = [](const Item& a, const Item& b) {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    return a.recno != b.recno ? a.recno < b.recno : a.index < b.index;
  };
  std::sort(items.begin(), items.end(), head);
  if (len > 16) {
    auto full = [&](const Item& a, const Item& b) {
      if (a.hi != b.hi) return a.hi < b.hi;
      if (a.lo != b.lo) return a.lo < b.lo;
      int c = std::memcmp(base + size_t{a.index} * len + 16, base + size_t{b.index} * len + 16,
                          len - 16);
      if (c != 0) return c < 0;
      return a.recno != b.recno ? a.recno < b.recno : a.index < b.index;
    };
    for (size_t i = 0; i < items.size();) {
      size_t j = i + 1;
      while (j < items.size() && items[j].hi == items[i].hi && items[j].lo == items[i].lo) ++j;
      if (j - i > 1 && !std::is_sorted(items.begin() + i, items.begin() + j, full))
        std::sort(items.begin() + i, items.begin() + j, full);
      i = j;
    }
  }
  std::vector<uint32_t> order(items.size());
  for (size_t i = 0; i < items.size(); ++i) order[i] = items[i].index;
  return order;
}

}  // namespace kirav::xbase
