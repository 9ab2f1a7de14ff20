/*
 * Builds fixed-length index keys from raw record bytes, following a key expression parsed once in
 * the constructor. The constructor strips blanks, upper-cases the expression, splits it on '+' and
 * turns each piece into a Part (field offset, width, type, STRZERO width) while summing the key
 * length. build then walks the Parts in order, writing each one's key bytes into the output. The
 * single-field case also records whether the key is numeric or a date, and the number of decimals.
 */
#include "platform/xbase/key_builder.h"

#include <cstdlib>
#include <cstring>

#include "platform/xbase/error.h"
#include "platform/xbase/text.h"
#include "platform/xbase/ntx.h"
#include "platform/xbase/number.h"

namespace kirav::xbase {

KeyBuilder::KeyBuilder(std::string_view expression, const std::vector<FieldDef>& fields,
                       const std::string& path) {
  // Blanks are removed before upper-casing, so "veza + strzero(mesec,2)" becomes
  // "VEZA+STRZERO(MESEC,2)" in expression_.
  std::string expr;
  for (char c : expression)
    if (c != ' ') expr += c;
  expression_ = text::upper(expr);
  auto fail = [&](const std::string& why) -> void {
    throw Error(path, "index", 0, "Izraz ključa \"" + expression_ + "\": " + why);
  };
  auto findField = [&](const std::string& name) -> const FieldDef& {
    for (const FieldDef& f : fields)
      if (f.name == name) return f;
    fail("tabela nema polje " + name);
    throw;  // not reached
  };
  std::vector<std::string> items;
  size_t start = 0;
  // Going one past the end closes the last piece, so "A+B" gives "A" and "B", and "A+" gives "A"
  // and an empty piece that is rejected below.
  for (size_t i = 0; i <= expression_.size(); ++i) {
    if (i == expression_.size() || expression_[i] == '+') {
      items.push_back(expression_.substr(start, i - start));
      start = i + 1;
    }
  }
  for (const std::string& item : items) {
    if (item.empty()) fail("prazan deo");
    if (item.rfind("STRZERO(", 0) == 0 && item.back() == ')') {
      // Drops the 8 characters of "STRZERO(" and the closing ')': "STRZERO(MESEC,2)" gives
      // "MESEC,2", with the field name before the comma and the width after it.
      std::string inner = item.substr(8, item.size() - 9);
      size_t comma = inner.find(',');
      if (comma == std::string::npos) fail("STRZERO traži širinu");
      const FieldDef& f = findField(inner.substr(0, comma));
      if (f.type != 'N') fail("STRZERO polja koje nije numeričko");
      int w = std::atoi(inner.c_str() + comma + 1);
      if (w < 1 || w > 20) fail("neispravna širina za STRZERO");
      // Stored as type 'Z' rather than the field's own 'N', so build formats it as zero-padded
      // digits of width w instead of a numeric key.
      parts_.push_back({f.offset, f.width, 'Z', w});
      keyLength_ += static_cast<size_t>(w);
    } else {
      const FieldDef& f = findField(item);
      // Any plain field inside a join must be character; STRZERO pieces are exempt because they
      // took the branch above.
      if (items.size() > 1 && f.type != 'C') fail("spajati se mogu samo znakovna polja");
      if (f.type == 'M') fail("memo polja nemaju ključ");
      parts_.push_back({f.offset, f.width, f.type, 0});
      keyLength_ += static_cast<size_t>(f.width);
      // Only a lone field sets the key's kind; a join always gives a character key.
      if (items.size() == 1) {
        numeric_ = f.type == 'N';
        date_ = f.type == 'D';
        decimals_ = f.type == 'N' ? f.decimals : 0;
      }
    }
  }
  // Example: VEZA of width 6 plus STRZERO(MESEC,2) gives 8, which is inside the allowed 1..250.
  if (keyLength_ < 1 || keyLength_ > 250) fail("dužina ključa je van opsega");
}

void KeyBuilder::build(const char* record, char* out) const {
  for (const Part& p : parts_) {
    std::string_view raw(record + p.offset, static_cast<size_t>(p.width));
    switch (p.type) {
      case 'C':
        std::memcpy(out, raw.data(), raw.size());
        // The memchr scan comes first, so a field with no NUL bytes skips the per-byte replacement
        // loop.
        if (std::memchr(raw.data(), '\0', raw.size()))
          for (size_t i = 0; i < raw.size(); ++i)
            if (out[i] == '\0') out[i] = ' ';
        out += p.width;
        break;
      case 'D': {
        std::string d = ntxkey::date(Date::fromDbf(raw));
        std::memcpy(out, d.data(), 8);
        out += 8;
        break;
      }
      case 'N': {
        std::string k = ntxkey::numberFromField(raw);
        std::memcpy(out, k.data(), static_cast<size_t>(p.width));
        out += p.width;
        break;
      }
      case 'L':
        *out++ = (raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y') ? 'T' : 'F';
        break;
      case 'Z': {
        // The field's stored text is parsed as a number, and strZero turns it into exactly
        // zeroWidth digits.
        int64_t v = valNumber(raw, 0);
        std::string k = ntxkey::strZero(v, p.zeroWidth);
        std::memcpy(out, k.data(), static_cast<size_t>(p.zeroWidth));
        out += p.zeroWidth;
        break;
      }
    }
  }
}

std::string KeyBuilder::build(const char* record) const {
  // The string is pre-sized to keyLength_ blanks, so the pointer overload fills it in place.
  std::string k(keyLength_, ' ');
  build(record, k.data());
  return k;
}

}  // namespace kirav::xbase
