// Key bytes by key type, and the flat entry buffer a build sorts.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/xbase/ntx.h"
#include "platform/xbase/error.h"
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

namespace {

// The block in which sorted runs are written and read back.
constexpr size_t kRunBlock = size_t{1} << 20;

// Entries in sorted order sit anywhere in the held buffer: asking for the entry a few places
// ahead hides most of the wait for memory.
void prefetchEntry(const std::string& keys, size_t keyLength, const std::vector<uint32_t>& recnos,
                   const std::vector<uint32_t>& order, size_t j) {
  constexpr size_t kAhead = 16;
  if (j + kAhead < order.size()) {
    const uint32_t i = order[j + kAhead];
    const char* k = keys.data() + size_t{i} * keyLength;
    __builtin_prefetch(k);
    __builtin_prefetch(k + keyLength - 1);
    __builtin_prefetch(&recnos[i]);
  }
}

}  // namespace

NtxKeys::NtxKeys(size_t keyLength, size_t memoryCeiling)
    : keyLength_(keyLength),
      // Per entry: key, record number, and the sort's item and order beside them.
      perChunk_(std::max<size_t>(1024, memoryCeiling / (keyLength + 4 + 28))) {}

NtxKeys::~NtxKeys() {
  for (std::FILE* f : runs_) std::fclose(f);
}

void NtxKeys::reserve(size_t count) {
  count = std::min(count, perChunk_);
  keys_.reserve(count * keyLength_);
  recnos_.reserve(count);
}

void NtxKeys::spill() {
  std::FILE* f = std::tmpfile();
  if (!f)
    throw Error("", "create", errno, "Privremeni fajl za sortiranje ključeva se ne može napraviti");
  runs_.push_back(f);
  // A run is written and read back in blocks of our own: the stream adds no buffer of its own.
  (void)std::setvbuf(f, nullptr, _IONBF, 0);
  runSizes_.push_back(recnos_.size());
  // Entries as key bytes then the record number in the machine's order (read back by this
  // process alone).
  const size_t entry = keyLength_ + sizeof(uint32_t);
  const size_t block = std::max<size_t>(1, kRunBlock / entry) * entry;
  const std::unique_ptr<char[]> out(new char[block]);
  size_t filled = 0;
  auto write = [&] {
    if (filled > 0 && std::fwrite(out.get(), 1, filled, f) != filled)
      throw Error("", "write", errno,
                  "Privremeni fajl za sortiranje ključeva se ne može upisati");
    filled = 0;
  };
  std::vector<uint32_t> order = headOrder();
  for (size_t j = 0, settled = 0; j < order.size(); ++j) {
    prefetchEntry(keys_, keyLength_, recnos_, order, j);
    if (j == settled) settled = settle(order, j);
    const uint32_t i = order[j];
    if (filled == block) write();
    std::memcpy(out.get() + filled, keys_.data() + size_t{i} * keyLength_, keyLength_);
    std::memcpy(out.get() + filled + keyLength_, &recnos_[i], sizeof(uint32_t));
    filled += entry;
  }
  write();
  spilled_ += recnos_.size();
  keys_.clear();
  recnos_.clear();
}

void NtxKeys::forEachSorted(const std::function<void(const char* key, uint32_t recno)>& visit) const {
  std::vector<uint32_t> order = headOrder();
  if (runs_.empty()) {
    for (size_t j = 0, settled = 0; j < order.size(); ++j) {
      prefetchEntry(keys_, keyLength_, recnos_, order, j);
      if (j == settled) settled = settle(order, j);
      visit(keys_.data() + size_t{order[j]} * keyLength_, recnos_[order[j]]);
    }
    return;
  }
  // One head entry per run and one for the held entries; the smallest goes next. A run's
  // entries are read a block at a time; its head entry's key stays in the block until the run
  // moves on.
  struct Source {
    std::FILE* file = nullptr;
    size_t left = 0;  // entries not taken yet
    const char* key = nullptr;
    uint32_t recno = 0;
    std::unique_ptr<char[]> block;
    size_t pos = 0, end = 0;
  };
  const size_t entry = keyLength_ + sizeof(uint32_t);
  // Blocks small enough that many runs still fit in a few megabytes.
  const size_t perBlock =
      std::max<size_t>(1, std::clamp<size_t>(8 * kRunBlock / runs_.size(), 64 << 10, kRunBlock) / entry);
  std::vector<Source> sources;
  size_t settledHeld = 0;
  auto advance = [&](Source& s) {
    if (s.left == 0) return false;
    --s.left;
    if (!s.file) {
      const size_t j = order.size() - s.left - 1;
      prefetchEntry(keys_, keyLength_, recnos_, order, j);
      if (j == settledHeld) settledHeld = settle(order, j);
      const uint32_t i = order[j];
      s.key = keys_.data() + size_t{i} * keyLength_;
      s.recno = recnos_[i];
      return true;
    }
    if (s.pos == s.end) {
      const size_t want = std::min(s.left + 1, perBlock) * entry;
      if (std::fread(s.block.get(), 1, want, s.file) != want)
        throw Error("", "read", errno,
                    "Privremeni fajl za sortiranje ključeva se ne može pročitati");
      s.pos = 0;
      s.end = want;
    }
    s.key = s.block.get() + s.pos;
    std::memcpy(&s.recno, s.key + keyLength_, sizeof(uint32_t));
    s.pos += entry;
    return true;
  };
  sources.reserve(runs_.size() + 1);
  for (size_t r = 0; r < runs_.size(); ++r) {
    std::rewind(runs_[r]);
    Source& s = sources.emplace_back();
    s.file = runs_[r];
    s.left = runSizes_[r];
    s.block.reset(new char[perBlock * entry]);
  }
  Source& held = sources.emplace_back();
  held.file = nullptr;
  held.left = order.size();
  std::vector<Source*> live;
  for (Source& s : sources)
    if (advance(s)) live.push_back(&s);
  while (!live.empty()) {
    size_t best = 0;
    for (size_t j = 1; j < live.size(); ++j) {
      int c = std::memcmp(live[j]->key, live[best]->key, keyLength_);
      if (c < 0 || (c == 0 && live[j]->recno < live[best]->recno)) best = j;
    }
    visit(live[best]->key, live[best]->recno);
    if (!advance(*live[best])) live.erase(live.begin() + static_cast<long>(best));
  }
}

char* NtxKeys::add(uint32_t recno) {
  if (recnos_.size() >= perChunk_) spill();
  size_t at = keys_.size();
  keys_.resize(at + keyLength_, ' ');
  recnos_.push_back(recno);
  return keys_.data() + at;
}

void NtxKeys::add(std::string_view key, uint32_t recno) {
  char* p = add(recno);
  std::memcpy(p, key.data(), std::min(key.size(), keyLength_));
}

std::vector<uint32_t> NtxKeys::headOrder() const {
  // The first 16 key bytes (as two big-endian words) and the record number travel with each
  // item, so every compare stays in registers.
  struct Item {
    uint64_t hi, lo;
    uint32_t recno, index;
  };
  const size_t len = keyLength_;
  const size_t n = held();
  const char* base = keys_.data();
  auto word = [&](const unsigned char* k, size_t from) {
    uint64_t w = 0;
    if (from + 8 <= len) {
      std::memcpy(&w, k + from, 8);
      return __builtin_bswap64(w);
    }
    for (size_t j = from; j < from + 8; ++j) w = (w << 8) | (j < len ? k[j] : 0);
    return w;
  };
  auto firstTwo = [&](size_t i) {
    const unsigned char* k = reinterpret_cast<const unsigned char*>(base + i * len);
    return len >= 2 ? size_t{k[0]} << 8 | k[1] : size_t{k[0]} << 8;
  };
  // Items go straight to the bucket of their first two key bytes; each bucket is then sorted
  // on its own, in a part of memory small enough to stay near the processor.
  std::vector<uint32_t> from(65537, 0);
  for (size_t i = 0; i < n; ++i) ++from[firstTwo(i) + 1];
  for (size_t b = 1; b < from.size(); ++b) from[b] += from[b - 1];
  const std::unique_ptr<Item[]> storage(new Item[n]);  // filled below: not cleared first
  Item* items = storage.get();
  {
    std::vector<uint32_t> at(from.begin(), from.end() - 1);
    for (size_t i = 0; i < n; ++i) {
      const unsigned char* k = reinterpret_cast<const unsigned char*>(base + i * len);
      items[at[firstTwo(i)]++] = {word(k, 0), word(k, 8), recnos_[i], static_cast<uint32_t>(i)};
    }
  }
  auto head = [](const Item& a, const Item& b) {
    if (a.hi != b.hi) return a.hi < b.hi;
    if (a.lo != b.lo) return a.lo < b.lo;
    return a.recno != b.recno ? a.recno < b.recno : a.index < b.index;
  };
  for (size_t b = 0; b + 1 < from.size(); ++b)
    if (from[b + 1] - from[b] > 1) std::sort(items + from[b], items + from[b + 1], head);
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = items[i].index;
  return order;
}

size_t NtxKeys::settle(std::vector<uint32_t>& order, size_t j) const {
  const size_t len = keyLength_;
  if (len <= 16) return j + 1;
  auto at = [&](uint32_t i) { return keys_.data() + size_t{i} * len; };
  size_t k = j + 1;
  while (k < order.size() && std::memcmp(at(order[k]), at(order[j]), 16) == 0) ++k;
  if (k - j > 1) {
    auto less = [&](uint32_t a, uint32_t b) {
      int c = std::memcmp(at(a) + 16, at(b) + 16, len - 16);
      if (c != 0) return c < 0;
      return recnos_[a] != recnos_[b] ? recnos_[a] < recnos_[b] : a < b;
    };
    const auto from = order.begin() + static_cast<long>(j), to = order.begin() + static_cast<long>(k);
    if (!std::is_sorted(from, to, less)) std::sort(from, to, less);
  }
  return k;
}

std::vector<uint32_t> NtxKeys::sortedOrder() const {
  std::vector<uint32_t> order = headOrder();
  for (size_t j = 0; j < order.size();) j = settle(order, j);
  return order;
}

}  // namespace kirav::xbase
