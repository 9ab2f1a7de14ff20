/*
 * Converts text between cases one byte at a time through the code page, and trims, pads and
 * compares fixed-width text. The case maps are built once from code points: each byte goes to
 * Unicode, is mapped, and comes back to a byte.
 */
#include "platform/xbase/text.h"

#include <array>

#include "platform/xbase/codepage.h"

namespace kirav::text {
namespace {

char16_t upperOf(char16_t u) {
  if (u >= 'a' && u <= 'z') return u - 32;
  if ((u >= 0xE0 && u <= 0xFE && u != 0xF7)) return u - 0x20;
  // In these ranges the capital is the even code point and the small letter the next odd one, so
  // 0x101 gives 0x100.
  if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177)) return (u & 1) ? u - 1 : u;
  // In these ranges the capital is the odd code point, so 0x13A gives 0x139.
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) return (u & 1) ? u : u - 1;
  if (u >= 0x430 && u <= 0x44F) return u - 0x20;
  if (u >= 0x450 && u <= 0x45F) return u - 0x50;
  return u;
}

char16_t lowerOf(char16_t u) {
  if (u >= 'A' && u <= 'Z') return u + 32;
  if ((u >= 0xC0 && u <= 0xDE && u != 0xD7)) return u + 0x20;
  if ((u >= 0x100 && u <= 0x137) || (u >= 0x14A && u <= 0x177)) return (u & 1) ? u : u + 1;
  if ((u >= 0x139 && u <= 0x148) || (u >= 0x179 && u <= 0x17E)) return (u & 1) ? u + 1 : u;
  if (u >= 0x410 && u <= 0x42F) return u + 0x20;
  if (u >= 0x400 && u <= 0x40F) return u + 0x50;
  return u;
}

struct CaseTables {
  std::array<char, 256> up{}, low{};
  CaseTables() {
    for (int b = 0; b < 256; ++b) {
      char16_t u = cp::toUnicode(static_cast<unsigned char>(b));
      int ub = cp::fromUnicode(upperOf(u));
      int lb = cp::fromUnicode(lowerOf(u));
      // A mapped code point with no byte in the code page leaves the byte as it was.
      up[b] = static_cast<char>(ub >= 0 ? ub : b);
      low[b] = static_cast<char>(lb >= 0 ? lb : b);
    }
  }
};

const CaseTables& tables() {
  // Built once, on first use.
  static const CaseTables t;
  return t;
}

}  // namespace

std::string_view rtrim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
  return s;
}

std::string_view ltrim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}

std::string_view alltrim(std::string_view s) { return ltrim(rtrim(s)); }

bool isEmpty(std::string_view s) {
  // Spaces, tabs, line breaks and NULs all count as blank, and an empty view counts as empty.
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') return false;
  return true;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = tables().up[static_cast<unsigned char>(c)];
  return out;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = tables().low[static_cast<unsigned char>(c)];
  return out;
}

std::string padRight(std::string_view s, size_t width) {
  std::string out(s.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string padLeft(std::string_view s, size_t width) {
  // Text that is too long keeps its left part: "abcdef" at width 3 gives "abc".
  if (s.size() >= width) return std::string(s.substr(0, width));
  return std::string(width - s.size(), ' ') + std::string(s);
}

bool xbaseEquals(std::string_view left, std::string_view right) {
  // This is a prefix test: "ABC" equals "AB", "AB" does not equal "ABC", and any left side equals
  // an empty right side.
  if (right.size() > left.size()) return false;
  return left.substr(0, right.size()) == right;
}

}  // namespace kirav::text
