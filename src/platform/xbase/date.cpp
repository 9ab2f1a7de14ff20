/*
 * Stores a date as a day serial in which 0001-01-01 is 1 and 0 is the empty date, so the defaulted
 * comparison orders dates and puts the empty one first. fromYmd checks the date and converts it
 * through daysFromCivil; the accessors and text forms convert back through civilFromDays. The
 * clock returns the local time unless a test has fixed it, with the fixed value guarded by
 * gClockMutex.
 */
#include "platform/xbase/date.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace kirav {
namespace {

// Howard Hinnant's civil-date algorithms, shifted so that 0001-01-01 is day 1.
constexpr long kShift = 719162;  // days from 0001-01-01 to 1970-01-01

// Counts days from 1970-01-01 using March-based years, so the leap day falls at the end of a year;
// each 400-year era is 146097 days.
long daysFromCivil(int y, unsigned m, unsigned d) {
  // January and February count as months of the previous year.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day of the March-based year: March 1 gives 0, and January 1 gives (153*10+2)/5 = 306.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 moves the origin from 0000-03-01 to 1970-01-01, so 1970-01-01 gives 0.
  return era * 146097 + static_cast<long>(doe) - 719468;
}

// Inverse of daysFromCivil: 0 gives 1970, 1, 1.
void civilFromDays(long z, int* y, int* m, int* d) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long yy = static_cast<long>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *y = static_cast<int>(yy + (*m <= 2));
}

int daysInMonth(int y, int m) {
  static const int k[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Gregorian leap rule: 2000 and 2024 have 29 February days, and 1900 has 28.
  if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0)) return 29;
  return k[m - 1];
}

// Accepts only ASCII digits, and at least one.
bool digits(std::string_view s, int* out) {
  if (s.empty()) return false;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  *out = v;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::mutex gClockMutex;
bool gFixed = false;
DateTime gFixedWhen;

}  // namespace

std::optional<Date> Date::fromYmd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > daysInMonth(year, month))
    return std::nullopt;
  Date d;
  // For example, 1970-01-01 gives 0 + 719162 + 1 = 719163, and 0001-01-01 gives -719162 + 719162 +
  // 1 = 1.
  d.serial_ = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
              kShift + 1;
  return d;
}

Date Date::fromSerial(long serial) {
  Date d;
  // Negative serials clamp to 0, the empty date.
  d.serial_ = serial < 0 ? 0 : serial;
  return d;
}

// "00000000" passes the digit checks but fails fromYmd (month 0), so it gives the empty date.
Date Date::fromDbf(std::string_view field) {
  int y, m, d;
  if (field.size() != 8 || !digits(field.substr(0, 4), &y) || !digits(field.substr(4, 2), &m) ||
      !digits(field.substr(6, 2), &d))
    return Date();
  return fromYmd(y, m, d).value_or(Date());
}

std::optional<Date> Date::parse(std::string_view text) {
  std::string_view t = trimmed(text);
  bool blank = true;
  // Text made only of blanks and dots, "" included, is the empty date.
  for (char c : t)
    if (c != ' ' && c != '.') blank = false;
  if (blank) return Date();
  // dd.mm.yyyy, the parts possibly padded with blanks
  size_t p1 = t.find('.');
  // The second dot is searched for only when a first exists; if either is missing, the result is
  // nullopt.
  size_t p2 = p1 == std::string_view::npos ? p1 : t.find('.', p1 + 1);
  if (p2 == std::string_view::npos) return std::nullopt;
  int d, m, y;
  std::string_view ys = trimmed(t.substr(p2 + 1));
  // The day and month may be padded, as in " 5. 3.2026", but the year must be exactly four digits.
  if (!digits(trimmed(t.substr(0, p1)), &d) || !digits(trimmed(t.substr(p1 + 1, p2 - p1 - 1)), &m) ||
      ys.size() != 4 || !digits(ys, &y))
    return std::nullopt;
  return fromYmd(y, m, d);
}

int Date::year() const {
  int y, m, d;
  if (empty()) return 0;
  // Subtracting kShift + 1 undoes the shift made in fromYmd, giving days from 1970-01-01.
  civilFromDays(serial_ - kShift - 1, &y, &m, &d);
  return y;
}

int Date::month() const {
  int y, m, d;
  if (empty()) return 0;
  civilFromDays(serial_ - kShift - 1, &y, &m, &d);
  return m;
}

int Date::day() const {
  int y, m, d;
  if (empty()) return 0;
  civilFromDays(serial_ - kShift - 1, &y, &m, &d);
  return d;
}

std::string Date::toDbf() const {
  if (empty()) return std::string(8, ' ');
  int y, m, d;
  civilFromDays(serial_ - kShift - 1, &y, &m, &d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
  return buf;
}

std::string Date::toDisplay() const {
  if (empty()) return "  .  .    ";
  int y, m, d;
  civilFromDays(serial_ - kShift - 1, &y, &m, &d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d, m, y);
  return buf;
}

// A result before day 1 becomes the empty date through the clamp in fromSerial.
Date Date::addDays(long days) const { return empty() ? Date() : fromSerial(serial_ + days); }

std::string DateTime::timeText() const {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
  return buf;
}

namespace clock {

DateTime now() {
  {
    std::lock_guard<std::mutex> g(gClockMutex);
    // The lock is held only to read the fixed value; the system clock is read outside it.
    if (gFixed) return gFixedWhen;
  }
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  DateTime dt;
  // tm_year counts from 1900 and tm_mon from 0.
  dt.date = Date::fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday).value_or(Date());
  dt.hour = tm.tm_hour;
  dt.minute = tm.tm_min;
  dt.second = tm.tm_sec;
  return dt;
}

Date today() { return now().date; }

void setFixed(const DateTime& when) {
  std::lock_guard<std::mutex> g(gClockMutex);
  gFixed = true;
  gFixedWhen = when;
}

void clearFixed() {
  std::lock_guard<std::mutex> g(gClockMutex);
  // Only the flag is cleared; gFixedWhen keeps its old value until the next setFixed.
  gFixed = false;
}

}  // namespace clock
}  // namespace kirav
