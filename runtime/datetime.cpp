/*
 * Converts between calendar fields and the game's real day number, and reads the clock from the
 * system or from text. Both directions go through a whole count of days from 1970, shifted by
 * kEpochOffsetDays, with the time of day handled apart as a fraction. The calendar helpers expect
 * valid months and days, which parse_clock checks for text.
 */
#include "runtime/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace hp {
namespace {

// Days from 1 January 1970 to 30 December 1899, the game's day 0.
constexpr int64_t kEpochOffsetDays = 25569;
constexpr double kSecondsPerDay = 86400.0;

// Proleptic Gregorian calendar arithmetic (H. Hinnant's algorithms): no time zone, no
// dependence on the C library's range of time_t.
int64_t days_from_civil(int64_t y, int m, int d) {
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  // Integer division truncates toward zero; the - 399 makes it round down for negative years.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 12 June 2001, era is 5, yoe 1, doy 103 and doe 468: 730485 + 468 - 719468 = 11485, and
  // with the offset 37054.
  return era * 146097 + doe - 719468;
}

void civil_from_days(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days, so that the last day of a leap year is not counted into
  // the next year.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool is_leap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // m must be from 1 to 12, as it indexes the table.
  return m == 2 && is_leap(y) ? 29 : kDays[m - 1];
}

// Reads `count` digits at `pos`; -1 when any of them is not a digit.
int digits(const std::string& s, size_t pos, size_t count) {
  int v = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

}  // namespace

double datetime_from_civil(const CivilTime& t) {
  const double days =
      static_cast<double>(days_from_civil(t.year, t.month, t.day) + kEpochOffsetDays);
  const double seconds = t.hour * 3600.0 + t.minute * 60.0 + t.second;
  return days + seconds / kSecondsPerDay;
}

CivilTime civil_from_datetime(double dt) {
  // floor, not truncation, keeps the fraction positive before day 0: -0.25 is day -1 at 18:00.
  int64_t days = static_cast<int64_t>(std::floor(dt));
  // A day's fraction carries rounding noise far below a millisecond; rounding to milliseconds
  // keeps 10:49:15 from reading back as 10:49:14.999999.
  double ms = std::round((dt - static_cast<double>(days)) * kSecondsPerDay * 1000.0);
  // Rounding can fill the day: 23:59:59.9996 becomes 86400000 ms, which must read as 0:00 of the
  // next day and not as hour 24.
  if (ms >= kSecondsPerDay * 1000.0) {
    ++days;
    ms = 0;
  }
  CivilTime t;
  civil_from_days(days - kEpochOffsetDays, t.year, t.month, t.day);
  const int64_t whole_ms = static_cast<int64_t>(ms);
  t.hour = static_cast<int>(whole_ms / 3600000);
  t.minute = static_cast<int>(whole_ms / 60000 % 60);
  t.second = static_cast<double>(whole_ms % 60000) / 1000.0;
  return t;
}

CivilTime civil_now_local() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&secs, &tm);
  const auto since_second = now - std::chrono::system_clock::from_time_t(secs);
  const double fraction = std::chrono::duration<double>(since_second).count();
  CivilTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  // to_time_t may round up instead of down, which would make the fraction negative; it is then
  // dropped.
  t.second = tm.tm_sec + (fraction > 0 && fraction < 1 ? fraction : 0);
  return t;
}

std::optional<CivilTime> parse_clock(const std::string& text) {
  // The exact length also guarantees that the fixed positions read below exist.
  if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':')
    return std::nullopt;
  CivilTime t;
  t.year = digits(text, 0, 4);
  t.month = digits(text, 5, 2);
  t.day = digits(text, 8, 2);
  t.hour = digits(text, 11, 2);
  t.minute = digits(text, 14, 2);
  t.second = 0;
  if (t.year < 0 || t.month < 1 || t.month > 12 || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
      t.minute > 59)
    return std::nullopt;
  // Comes after the month check, since days_in_month indexes by month. It refuses 29 February in a
  // common year.
  if (t.day < 1 || t.day > days_in_month(t.year, t.month)) return std::nullopt;
  return t;
}

}  // namespace hp
