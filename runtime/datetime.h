#pragma once
// The game's date-time: a real number of days since 30 December 1899, local time, the time of
// day its fraction. 12 June 2001 10:49:15 is 37054.45086805556.
#include <cstdint>
#include <optional>
#include <string>

namespace hp {

struct CivilTime {
  int year = 2026, month = 6, day = 1, hour = 9, minute = 0;
  double second = 0;
};

double datetime_from_civil(const CivilTime& t);
CivilTime civil_from_datetime(double dt);
// The local civil time of the system clock now.
CivilTime civil_now_local();
// "YYYY-MM-DDTHH:MM" -> CivilTime; nullopt when the text is not a valid date and time.
std::optional<CivilTime> parse_clock(const std::string& text);

}  // namespace hp
