#pragma once
// Fixed-point numbers as N fields hold them: a whole number of units of 10^-decimals in a
// 64-bit integer. Money is such a number with 2 decimals (whole hundredths); no double ever
// carries an amount. Rounding is half away from zero everywhere.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kirav {

// The most decimals a value can have: 10^18 is the largest power of ten that 64 bits hold.
// Tables whose N fields declare more are refused when they are opened.
constexpr int kMaxDecimals = 18;

// num / den rounded half away from zero (den > 0).
int64_t roundDiv(int64_t num, int64_t den);
// Changes the scale of a fixed-point value (rounding half away from zero when narrowing).
int64_t rescale(int64_t value, int fromDecimals, int toDecimals);

// Strict parse of a typed or stored number: optional blanks, optional '-', digits with
// optional ',' thousands separators, optional '.' and digits. More decimals than `decimals`
// are rounded. Empty or all-blank text is 0. Anything else gives nullopt. Typed text comes
// here through the entry check, which has already settled what each comma means.
std::optional<int64_t> parseNumber(std::string_view text, int decimals);
// xBase VAL(): reads the leading number and ignores the rest; garbage gives 0.
int64_t valNumber(std::string_view text, int decimals);

// The plain form: '-' (when negative), the digits, and `decimals` digits after '.' ("-12.30").
std::string formatPlain(int64_t value, int decimals);
// The field form of 1.5: right aligned in `width`, `decimals` digits after '.', '-' before the
// first digit, at least one digit before the point. nullopt when it does not fit.
std::optional<std::string> formatField(int64_t value, int width, int decimals);

// Picture formatting ("999,999,999,999.99", "9,999,999,999.99", "999", "99.99" ...): '9' a
// digit position, ',' a thousands separator shown only between digits, '.' the decimal point,
// any other character literal. A negative value puts '-' right before its first digit and needs
// a free position for it. A value that does not fit shows every digit position as '*'.
std::string formatPicture(int64_t value, int decimals, std::string_view picture);

// Money in whole hundredths.
using Cents = int64_t;
inline std::string formatAmount(Cents c) { return formatPicture(c, 2, "999,999,999,999.99"); }
inline std::string formatListAmount(Cents c) { return formatPicture(c, 2, "9,999,999,999.99"); }
// amount * percent / 100, rounded to the cent half away from zero.
inline Cents percentOf(Cents amount, int64_t percent) { return roundDiv(amount * percent, 100); }

}  // namespace kirav
