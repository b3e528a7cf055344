/*
 * Checks the conversions between calendar times and day numbers, the reading of the local clock
 * and the parsing of clock text. A day number counts days from 1899-12-30 with the time of day as
 * its fraction, and the tests go both ways through it. Calendar times are compared field by field
 * by one helper, with a small tolerance on the seconds alone.
 */
#include "runtime/datetime.h"

#include <gtest/gtest.h>

namespace hp {
namespace {

CivilTime civil(int y, int mo, int d, int h, int mi, double s) {
  CivilTime t;
  t.year = y;
  t.month = mo;
  t.day = d;
  t.hour = h;
  t.minute = mi;
  t.second = s;
  return t;
}

// Near 37054 a double steps by about 7e-12 of a day, under a microsecond, so a millisecond of
// slack hides rounding but no real error.
void expect_same(const CivilTime& a, const CivilTime& b) {
  EXPECT_EQ(a.year, b.year);
  EXPECT_EQ(a.month, b.month);
  EXPECT_EQ(a.day, b.day);
  EXPECT_EQ(a.hour, b.hour);
  EXPECT_EQ(a.minute, b.minute);
  EXPECT_NEAR(a.second, b.second, 1e-3);
}

TEST(DateTime, KnownDates) {
  struct Case {
    CivilTime t;
    double dt;
  };
  // 10:49:15 is 38955 of 86400 seconds, hence the fraction .450868. Before day zero the count
  // simply runs on downwards: noon on the 29th is half a day early, so -0.5.
  const Case cases[] = {
      {civil(2001, 6, 12, 10, 49, 15), 37054.45086805556},
      {civil(1899, 12, 30, 0, 0, 0), 0.0},
      {civil(1899, 12, 29, 12, 0, 0), -0.5},
      {civil(1900, 3, 1, 0, 0, 0), 61.0},  // 1900 is not a leap year
      {civil(1970, 1, 1, 0, 0, 0), 25569.0},
      {civil(2000, 2, 29, 18, 0, 0), 36585.75},
      {civil(2026, 6, 1, 9, 0, 0), 46174.375},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dt);
    EXPECT_NEAR(datetime_from_civil(c.t), c.dt, 1e-9);
    expect_same(civil_from_datetime(c.dt), c.t);
  }
}

TEST(DateTime, RoundTrips) {
  const CivilTime times[] = {
      civil(2001, 6, 12, 10, 49, 15),    civil(2024, 2, 29, 23, 59, 59),
      civil(2024, 12, 31, 23, 59, 59.5), civil(1999, 1, 1, 0, 0, 0),
      civil(2026, 6, 1, 9, 0, 0.25),     civil(2100, 3, 1, 12, 30, 0),
  };
  for (const CivilTime& t : times) {
    SCOPED_TRACE(datetime_from_civil(t));
    expect_same(civil_from_datetime(datetime_from_civil(t)), t);
  }
  // A moment just before midnight that rounds to it belongs to the next day.
  expect_same(civil_from_datetime(37054.0 - 1e-10), civil(2001, 6, 12, 0, 0, 0));
}

TEST(DateTime, NowIsAPlausibleLocalTime) {
  const CivilTime now = civil_now_local();
  EXPECT_GE(now.year, 2020);
  EXPECT_GE(now.month, 1);
  EXPECT_LE(now.month, 12);
  EXPECT_GE(now.second, 0);
  // The bound is 61, not 60, so a leap second reported as 60 passes.
  EXPECT_LT(now.second, 61);
}

TEST(DateTime, ParseClockAcceptsValidDates) {
  const auto t = parse_clock("2024-02-29T23:59");
  ASSERT_TRUE(t);
  expect_same(*t, civil(2024, 2, 29, 23, 59, 0));
  ASSERT_TRUE(parse_clock("2000-02-29T00:00"));
  // This also pins the default CivilTime to 2026-06-01 09:00:00, which the simulated clock tests
  // start from.
  expect_same(*parse_clock("2026-06-01T09:00"), CivilTime{});
}

TEST(DateTime, ParseClockRejectsInvalidText) {
  for (const char* text :
       {"", "2024-02-30T10:00", "2023-02-29T10:00", "1900-02-29T10:00", "2024-13-01T10:00",
        "2024-00-10T10:00", "2024-04-31T10:00", "2024-04-00T10:00", "2024-04-10T24:00",
        "2024-04-10T10:60", "2024-04-10 10:00", "2024-4-10T10:00", "2024-04-10T10:00:00",
        "2024-04-10T1a:00", "abcd-ef-ghTij:kl", "2024-04-10T-1:00"}) {
    EXPECT_FALSE(parse_clock(text)) << text;
  }
}

}  // namespace
}  // namespace hp
