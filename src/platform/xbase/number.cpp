/*
 * Parses and formats fixed-point numbers held as int64 counts of 10^-decimals. scanNumber does the
 * digit work for both the strict parseNumber and the lenient valNumber, which differ in what they
 * allow around the number. roundDiv and rescale give the half-away-from-zero rounding that
 * formatPicture uses to fit a value to its picture's decimals. Formatting takes the magnitude as
 * uint64, so the most negative value prints without overflow.
 */
#include "platform/xbase/number.h"

#include <cstdlib>

namespace kirav {
namespace {

// Computes 10^n by repeated multiplication without an overflow check; n of 0 or less gives 1.
int64_t pow10(int n) {
  int64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// Parses [-]digits[.digits] from s starting at i; strict: stops the scan at the first char it
// cannot take and reports where. Returns false when no digit was read.
bool scanNumber(std::string_view s, size_t* i, int decimals, bool allowCommas, int64_t* out) {
  bool neg = false;
  // A sign may be followed by blanks, so "- 12" reads as -12.
  if (*i < s.size() && (s[*i] == '-' || s[*i] == '+')) {
    neg = s[*i] == '-';
    ++*i;
    while (*i < s.size() && s[*i] == ' ') ++*i;
  }
  __int128 intPart = 0;
  bool any = false;
  while (*i < s.size()) {
    char c = s[*i];
    // A comma is skipped only when allowed and only after a digit, so ",5" stops at once.
    if (c >= '0' && c <= '9') {
      intPart = intPart * 10 + (c - '0');
      // The integer part is capped at 2^62, so multiplying it by up to 10^18 stays within
      // __int128; the INT64_MAX check below rejects whatever is still too large.
      if (intPart > static_cast<__int128>(1) << 62) return false;
      any = true;
    } else if (!(allowCommas && c == ',' && any)) {
      break;
    }
    ++*i;
  }
  __int128 frac = 0;
  int fracDigits = 0;
  bool roundUp = false;
  // Up to `decimals` fraction digits are kept, the next digit decides rounding, and any later
  // digits are read and ignored. "1.235" at 2 decimals gives frac 23, and the 5 sets roundUp, so v
  // = 100 + 23 + 1 = 124.
  if (*i < s.size() && s[*i] == '.') {
    ++*i;
    while (*i < s.size() && s[*i] >= '0' && s[*i] <= '9') {
      any = true;
      if (fracDigits < decimals) {
        frac = frac * 10 + (s[*i] - '0');
        ++fracDigits;
      } else if (fracDigits == decimals) {
        roundUp = s[*i] >= '5';
        ++fracDigits;  // only the first dropped digit decides: half away from zero
      }
      ++*i;
    }
  }
  if (!any) return false;
  int kept = fracDigits > decimals ? decimals : fracDigits;
  // Fewer fraction digits than `decimals` are scaled up: "2.5" at 2 decimals gives 200 + 5·10 =
  // 250.
  __int128 v = intPart * pow10(decimals) + frac * pow10(decimals - kept);
  // Rounding is applied to the magnitude before the sign goes on, which makes it half away from
  // zero.
  if (roundUp) v += 1;
  if (v > INT64_MAX) return false;
  *out = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
  return true;
}

}  // namespace

// q truncates toward zero, and a remainder of at least half of den steps one unit away from zero.
// For -7/2: q is -3, r is -1, 2 ≥ 2, so the result is -4. For 7/4: q is 1, r is 3, 6 ≥ 4, so the
// result is 2.
int64_t roundDiv(int64_t num, int64_t den) {
  int64_t q = num / den;
  int64_t r = num % den;
  if (2 * std::llabs(r) >= den) q += num < 0 ? -1 : 1;
  return q;
}

int64_t rescale(int64_t value, int fromDecimals, int toDecimals) {
  // Widening multiplies exactly, while narrowing rounds: 12345 going from 3 decimals to 1 becomes
  // roundDiv(12345, 100) = 123.
  if (toDecimals >= fromDecimals) return value * pow10(toDecimals - fromDecimals);
  return roundDiv(value, pow10(fromDecimals - toDecimals));
}

std::optional<int64_t> parseNumber(std::string_view text, int decimals) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  // Only spaces count as blanks here. After the number, anything other than trailing spaces gives
  // nullopt.
  if (i == text.size()) return 0;
  int64_t v = 0;
  if (!scanNumber(text, &i, decimals, true, &v)) return std::nullopt;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return std::nullopt;
  return v;
}

int64_t valNumber(std::string_view text, int decimals) {
  // Leading spaces and tabs are skipped, a comma ends the number, and whatever follows is ignored.
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  int64_t v = 0;
  return scanNumber(text, &i, decimals, false, &v) ? v : 0;
}

std::string formatPlain(int64_t value, int decimals) {
  bool neg = value < 0;
  uint64_t a = neg ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t p = static_cast<uint64_t>(pow10(decimals));
  // The fraction is padded with zeros to `decimals` digits: 5 at 2 decimals prints as "0.05".
  std::string s = std::to_string(a / p);
  if (decimals > 0) {
    std::string f = std::to_string(a % p);
    s += '.' + std::string(decimals - f.size(), '0') + f;
  }
  return neg ? '-' + s : s;
}

std::optional<std::string> formatField(int64_t value, int width, int decimals) {
  std::string s = formatPlain(value, decimals);
  if (static_cast<int>(s.size()) > width) return std::nullopt;
  return std::string(width - s.size(), ' ') + s;
}

// The value is first rescaled to the picture's decimals, which is the count of '9's after its
// point. Picture "9,999.99" turns 123456 at 2 decimals into "1,234.56", and turns 500 into "
// 5.00".
std::string formatPicture(int64_t value, int decimals, std::string_view picture) {
  size_t point = picture.find('.');
  std::string_view intPic = picture.substr(0, point);
  int picDecimals = 0;
  if (point != std::string_view::npos)
    for (char c : picture.substr(point + 1)) picDecimals += c == '9';
  int64_t v = rescale(value, decimals, picDecimals);
  bool neg = v < 0;
  uint64_t a = neg ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  uint64_t p = static_cast<uint64_t>(pow10(picDecimals));
  std::string intDigits = std::to_string(a / p);
  std::string fracDigits = picDecimals > 0 ? std::to_string(a % p) : std::string();
  fracDigits.insert(0, picDecimals - fracDigits.size(), '0');

  int slots = 0;
  for (char c : intPic) slots += c == '9';
  // A negative value needs a '9' position of its own for its '-'.
  int need = static_cast<int>(intDigits.size()) + (neg ? 1 : 0);
  std::string out(picture);
  if (need > slots) {
    for (char& c : out)
      if (c == '9') c = '*';
    return out;
  }
  // Integer part, filled from the right.
  int di = static_cast<int>(intDigits.size()) - 1;
  int firstDigitPos = -1;
  for (int i = static_cast<int>(intPic.size()) - 1; i >= 0; --i) {
    char c = intPic[i];
    if (c == '9') {
      if (di >= 0) {
        out[i] = intDigits[di--];
        firstDigitPos = i;
      } else {
        out[i] = ' ';
      }
    } else if (c == ',') {
      // A separator stays only while digits remain to its left; otherwise it blanks like an unused
      // digit position.
      out[i] = di >= 0 ? ',' : ' ';
    }
  }
  // need ≤ slots leaves a free '9' position left of the first digit, so firstDigitPos > 0. The
  // sign takes the position just before that digit, whatever character stood there.
  if (neg && firstDigitPos > 0) out[firstDigitPos - 1] = '-';
  // Decimal part, from the left.
  if (point != std::string_view::npos) {
    size_t fi = 0;
    for (size_t i = point + 1; i < out.size(); ++i)
      if (out[i] == '9') out[i] = fracDigits[fi++];
  }
  return out;
}

}  // namespace kirav
