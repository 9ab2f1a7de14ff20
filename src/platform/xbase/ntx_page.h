#pragma once
// The NTX page and header layout shared by the index builder and the open index: byte order,
// page geometry, and the encoding of a page and of the header. Internal to the engine.
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/xbase/error.h"

namespace kirav::xbase::ntxpage {

constexpr uint32_t kPage = 1024;
constexpr ssize_t kPageBytes = kPage;
constexpr uint16_t kSignature = 0x0006;
constexpr size_t kMaxKeyLength = 250;

inline uint64_t prefix(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

inline uint16_t rd16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t rd32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void wr16(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void wr32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

inline size_t maxKeysFor(size_t keyLength) {
  size_t m = 1022 / (keyLength + 10) - 1;
  if (m % 2 == 1 && m > 2) --m;
  return m;
}

inline std::string hex(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "0x%04X", v);
  return b;
}

// The page geometry fixed by the key length.
struct Geometry {
  size_t keyLength = 0;
  size_t item = 0;   // keyLength + 8
  size_t M = 0;      // maximum keys per page
  size_t half = 0;   // M / 2
  size_t first = 0;  // offset of slot 0: 2 * (M + 2)
  void set(size_t keyLen, size_t maxKeys) {
    keyLength = keyLen;
    item = keyLen + 8;
    M = maxKeys;
    half = maxKeys / 2;
    first = 2 * (maxKeys + 2);
  }
};

// A page in logical order: child[0..n] (child[n] is the rightmost pointer), n keys.
struct Page {
  std::vector<uint32_t> child;
  std::vector<uint32_t> recno;
  std::string keys;
  size_t n() const { return recno.size(); }
  bool leaf() const { return child[0] == 0; }
  std::string_view key(size_t i, size_t kl) const { return {keys.data() + i * kl, kl}; }
};

// Writes a page the way engines initialise one: slots in physical order, so the offsets table
// is the identity permutation of all M + 1 slots.
inline void encodePage(const Geometry& g, size_t n, const uint32_t* child, const uint32_t* recno,
                       const char* keys, unsigned char* out) {
  std::memset(out, 0, kPage);
  wr16(out, static_cast<uint32_t>(n));
  for (size_t j = 0; j <= g.M; ++j) {
    size_t slot = g.first + j * g.item;
    wr16(out + 2 + 2 * j, static_cast<uint32_t>(slot));
    if (j <= n) wr32(out + slot, child ? child[j] : 0);
    if (j < n) {
      wr32(out + slot + 4, recno[j]);
      std::memcpy(out + slot + 8, keys + j * g.keyLength, g.keyLength);
    }
  }
}

inline void encodeHeader(const Geometry& g, uint16_t signature, uint16_t version, uint32_t root,
                         uint32_t freeHead, int decimals, const std::string& expression,
                         unsigned char* out) {
  std::memset(out, 0, kPage);
  wr16(out + 0, signature);
  wr16(out + 2, version);
  wr32(out + 4, root);
  wr32(out + 8, freeHead);
  wr16(out + 12, static_cast<uint32_t>(g.item));
  wr16(out + 14, static_cast<uint32_t>(g.keyLength));
  wr16(out + 16, static_cast<uint32_t>(decimals));
  wr16(out + 18, static_cast<uint32_t>(g.M));
  wr16(out + 20, static_cast<uint32_t>(g.half));
  std::memcpy(out + 22, expression.data(), std::min<size_t>(expression.size(), 255));
}

[[noreturn]] inline void fail(const std::string& path, const char* op, int err, const std::string& msg) {
  throw Error(path, op, err, msg);
}

}  // namespace kirav::xbase::ntxpage
