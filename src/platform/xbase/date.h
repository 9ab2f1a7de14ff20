#pragma once
// Calendar date that may be empty, as xBase D fields hold it: stored "YYYYMMDD" or 8 blanks,
// shown and entered "dd.mm.yyyy", the empty date shown "  .  .    " and ordered before every
// real date.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace kirav {

class Date {
 public:
  Date() = default;  // empty

  // nullopt for a day that does not exist (31.02.2026, month 13, year outside 1..9999).
  static std::optional<Date> fromYmd(int year, int month, int day);
  // From a D field: 8 digits; blanks, "00000000" or anything unparsable give the empty date.
  static Date fromDbf(std::string_view field);
  // From "dd.mm.yyyy" (blanks allowed around); an all-blank "  .  .    " or "" is the empty
  // date; anything else that is not a real date gives nullopt.
  static std::optional<Date> parse(std::string_view text);
  // Days since 0001-01-01 (day 1); for arithmetic and tests.
  static Date fromSerial(long serial);

  bool empty() const { return serial_ == 0; }
  int year() const;
  int month() const;
  int day() const;
  long serial() const { return serial_; }

  std::string toDbf() const;      // "YYYYMMDD" or 8 blanks
  std::string toDisplay() const;  // "dd.mm.yyyy" or "  .  .    "
  Date addDays(long days) const;  // empty stays empty

  auto operator<=>(const Date&) const = default;

 private:
  long serial_ = 0;
};

struct DateTime {
  Date date;
  int hour = 0, minute = 0, second = 0;
  std::string timeText() const;  // "HH:MM:SS"
};

// The one clock of the program: "today" and "now" come from here, so a test can fix them.
namespace clock {
DateTime now();
Date today();
void setFixed(const DateTime& when);
void clearFixed();
}  // namespace clock

}  // namespace kirav
