// The --clock value. An accepted text is exactly a date and time written YYYY-MM-DDTHH:MM, it
// names a day the calendar has, and the game's date-time made from it reads back as the same
// minute.
#include <cstdio>
#include <optional>
#include <string>

#include "runtime/datetime.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {
namespace {

std::string written(const CivilTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  return text;
}

bool a_day_of_the_calendar(const CivilTime& t) {
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1]) return false;
  const bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  return t.month != 2 || t.day <= 28 || leap;
}

}  // namespace

int clock_text(const uint8_t* data, size_t size) {
  const std::string text = as_text(data, size);
  const std::optional<CivilTime> t = parse_clock(text);
  if (!t) return 0;
  const std::string shown = printable(text);
  expect(written(*t) == text, "\"" + shown + "\" was read as " + written(*t));
  expect(a_day_of_the_calendar(*t), "\"" + shown + "\" is no day of the calendar");
  expect(t->hour >= 0 && t->hour <= 23 && t->minute >= 0 && t->minute <= 59 && t->second == 0,
         "\"" + shown + "\" is no time of day");
  const CivilTime back = civil_from_datetime(datetime_from_civil(*t));
  expect(written(back) == text && back.second == 0,
         "\"" + shown + "\" reads back from the game's date-time as " + written(back));
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::clock_text(data, size);
}
#endif
