/*
 * Exercises the xbase value helpers group by group. Covered are code page conversion between bytes
 * and UTF-16 text, and dates in display and stored form with a pinnable clock. Numbers are held as
 * scaled integers, rounded half away from zero and formatted into fields and pictures. Text is
 * trimmed, case-mapped and compared. The tests stand alone except for the clock, whose fixed value
 * is shared state that its test clears again before finishing.
 */
#include <gtest/gtest.h>

#include "platform/xbase/codepage.h"
#include "platform/xbase/date.h"
#include "platform/xbase/number.h"
#include "platform/xbase/text.h"

namespace kirav {
namespace {

TEST(CodePage, EveryByteRoundTripsInBothPages) {
  // Feeding all 256 byte values through decode and back proves each page maps every byte to a
  // distinct character, and that encode reports success when every character is representable.
  for (auto page : {cp::CodePage::Cp1250, cp::CodePage::Cp1251}) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    std::string back;
    EXPECT_TRUE(cp::encode(cp::decode(all, page), &back, page));
    EXPECT_EQ(back, all);
  }
}

TEST(CodePage, SerbianLettersAndForeignCharacters) {
  EXPECT_EQ(cp::decode("\x8A\x8E\xC6\xC8\xD0\x9A\x9E\xE6\xE8\xF0"), u"ŠŽĆČĐšžćčđ");
  std::string out;
  // Without a page argument encode uses 1250, returns false and still fills the output, one '?'
  // per character it cannot represent, so four letters give four question marks.
  EXPECT_FALSE(cp::encode(u"Жаба", &out));  // Cyrillic is not in 1250
  EXPECT_EQ(out, "????");
  EXPECT_TRUE(cp::encode(u"Жаба", &out, cp::CodePage::Cp1251));
  EXPECT_EQ(out, "\xC6\xE0\xE1\xE0");
}

TEST(Date, ParseFormatAndStore) {
  auto d = Date::parse("07.03.2026");
  // parse returns an optional, so both the presence and the non-empty date are checked before
  // dereferencing.
  ASSERT_TRUE(d && !d->empty());
  EXPECT_EQ(d->toDbf(), "20260307");
  EXPECT_EQ(d->toDisplay(), "07.03.2026");
  EXPECT_EQ(Date::fromDbf("20260307"), *d);
  // The blank display mask parses to the empty date rather than failing, and the empty date
  // formats back to the same mask and to eight blanks.
  EXPECT_TRUE(Date::parse("  .  .    ")->empty());
  EXPECT_EQ(Date().toDisplay(), "  .  .    ");
  EXPECT_EQ(Date().toDbf(), "        ");
  for (const char* bad : {"31.02.2026", "1.13.2026", "12.12.26", "ab.cd.efgh", "29.02.2025"})
    EXPECT_FALSE(Date::parse(bad)) << bad;
  EXPECT_TRUE(Date::parse("29.02.2024"));
  for (const char* odd : {"        ", "00000000", "2026x307", "20261340"})
    EXPECT_TRUE(Date::fromDbf(odd).empty()) << odd;
  // The empty date sorts before the earliest real date.
  EXPECT_LT(Date(), *Date::fromYmd(1, 1, 1));
  EXPECT_EQ(Date::fromYmd(2024, 2, 28)->addDays(1).toDisplay(), "29.02.2024");
}

TEST(Date, FixedClock) {
  clock::setFixed({*Date::fromYmd(2026, 12, 14), 9, 5, 7});
  EXPECT_EQ(clock::today().toDisplay(), "14.12.2026");
  EXPECT_EQ(clock::now().timeText(), "09:05:07");
  // Without clearFixed every later caller of today and now would keep seeing 14.12.2026 09:05:07.
  clock::clearFixed();
  EXPECT_FALSE(clock::today().empty());
}

TEST(Number, RoundingHalfAwayFromZero) {
  struct Case { int64_t num, den, want; } cases[] = {
      {627750, 10000, 63}, {125, 10, 13}, {-125, 10, -13}, {124, 10, 12}, {-124, 10, -12},
      {5, 10, 1}, {-5, 10, -1}, {4, 10, 0}};
  // roundDiv rounds the quotient to a whole number, with ties moving away from zero: 627750/10000
  // is 62.775, giving 63, and -125/10 is -12.5, giving -13.
  for (auto c : cases) EXPECT_EQ(roundDiv(c.num, c.den), c.want) << c.num << "/" << c.den;
  // 62.775 with 2 decimals gives 62.78, 2.675 gives 2.68 (binary doubles would give .77/.67)
  EXPECT_EQ(parseNumber("62.775", 2), 6278);
  EXPECT_EQ(parseNumber("2.675", 2), 268);
  EXPECT_EQ(parseNumber("-2.675", 2), -268);
  // fee 5,555.55 at 45 % = 2,499.9975 -> 2,500.00
  EXPECT_EQ(percentOf(555555, 45), 250000);
  EXPECT_EQ(percentOf(-555555, 45), -250000);
  // 1255 * 50 / 100 is 627.5, and the tie rounds up to 628.
  EXPECT_EQ(percentOf(1255, 50), 628);
}

TEST(Number, ParseAndVal) {
  EXPECT_EQ(parseNumber("1,234.5", 2), 123450);
  EXPECT_EQ(parseNumber("  -12  ", 0), -12);
  EXPECT_EQ(parseNumber("", 2), 0);
  // A stray letter or a second decimal point makes parseNumber fail instead of returning a partial
  // value.
  EXPECT_FALSE(parseNumber("12a", 2));
  EXPECT_FALSE(parseNumber("1.2.3", 2));
  // valNumber reads a leading numeric prefix and stops at the first other character, giving 0 when
  // there is none; -3.14159 at 2 decimals truncates or rounds to -314.
  EXPECT_EQ(valNumber("  42abc", 0), 42);
  EXPECT_EQ(valNumber("abc", 0), 0);
  EXPECT_EQ(valNumber("-3.14159", 2), -314);
}

TEST(Number, FieldForm) {
  // formatField right-aligns the value in the field width with a leading zero before the point.
  EXPECT_EQ(formatField(50, 15, 2), "           0.50");
  EXPECT_EQ(formatField(-50, 15, 2), "          -0.50");
  EXPECT_EQ(formatField(100, 3, 0), "100");
  EXPECT_FALSE(formatField(1000, 3, 0));
  EXPECT_EQ(formatField(99999999999999, 15, 2), "999999999999.99");
  // -999999999999.99 needs 16 positions once the sign is counted, one more than the width of 15.
  EXPECT_FALSE(formatField(-99999999999999, 15, 2));  // the sign takes a position
  EXPECT_EQ(formatField(0, 2, 0), " 0");
  EXPECT_EQ(formatPlain(-5, 2), "-0.05");
  EXPECT_EQ(formatPlain(110400, 2), "1104.00");
  EXPECT_EQ(formatPlain(7, 0), "7");
}

TEST(Number, Pictures) {
  const std::string big = "999,999,999,999.99", list = "9,999,999,999.99";
  struct Case { int64_t cents; std::string pic; std::string want; } cases[] = {
      {123456, big, "1,234.56"},
      {0, big, "0.00"},
      {-50, big, "-0.50"},
      {-123456, big, "-1,234.56"},
      {-12345, list, "-123.45"},
      {99999999999999, big, "999,999,999,999.99"},
      {100000000000000, big, "***,***,***,***.**"},
      {-999999999999, list, "*,***,***,***.**"},  // no room for the sign
      {-99999999999, list, "-999,999,999.99"},
      {-99999999999900, list, "*,***,***,***.**"},
      {12300, "999", "123"},
  };
  for (const auto& c : cases) {
    // Short results are left-padded to the picture's width, so the expectations are padded the
    // same way.
    EXPECT_EQ(formatPicture(c.cents, 2, c.pic), text::padLeft(c.want, c.pic.size()))
        << c.cents << " " << c.pic;
  }
}

TEST(Text, TrimUpperAndComparisons) {
  EXPECT_EQ(text::alltrim("  Ana  "), "Ana");
  EXPECT_TRUE(text::isEmpty("  \r\n"));
  EXPECT_FALSE(text::isEmpty(" x "));
  EXPECT_EQ(text::upper("\x9A\x9E\xE6\xE8\xF0 abc"), "\x8A\x8E\xC6\xC8\xD0 ABC");
  EXPECT_EQ(text::lower("\x8A\x8E\xC6\xC8\xD0 ABC"), "\x9A\x9E\xE6\xE8\xF0 abc");
  // xbaseEquals treats the right operand as a prefix of the left: an empty right side matches, but
  // a right side longer than the left, even by a trailing blank, does not.
  EXPECT_TRUE(text::xbaseEquals("12345", "123"));
  EXPECT_TRUE(text::xbaseEquals("12345", ""));
  EXPECT_FALSE(text::xbaseEquals("123", "123 "));
  EXPECT_FALSE(text::exactEquals("123", "123 "));
  EXPECT_EQ(text::padRight("ab", 4), "ab  ");
  EXPECT_EQ(text::padLeft("ab", 4), "  ab");
}

}  // namespace
}  // namespace kirav
