// The year list's motion: glides slow by 2 a frame and always come to rest exactly on a row,
// whether they start from a flick or a tap, and never leave the list's bounds.
#include "parental/age_list_glide.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace hp::age_list {
namespace {

// Checks the year list's motion as plain arithmetic, without a game. A release or tap is turned
// into a number of frames, settle prepares a Motion so that a glide will end on a row, and step
// moves it one frame at a time until its speed is zero. The tests first fix the distance formula
// and the bounds, then sweep flicks and taps to show that the end is exactly on a row.
constexpr double kLast = 121 * kSpace;  // a first opening's last row

// Runs the glide to its end; the frames it took.
int run(Motion& m) {
  // The limit keeps a glide that never stops from hanging the test. The longest flick takes 45
  // frames, far below it.
  int frames = 0;
  while (m.speed != 0 && frames < 1000) {
    step(m);
    ++frames;
  }
  return frames;
}

// Exact comparison works because the motion deals in whole pixels. It says nothing about the
// bounds, which are checked separately.
bool on_a_row(double offset) {
  return std::fmod(offset, kSpace) == 0;
}

// The speed drops by 2 before the move, so for T = 3 it starts at 6 and moves 4, 2 and 0: 6 pixels
// in 3 frames, which is 3 * 2. Negative T gives the same distance the other way.
TEST(AgeListGlide, AGlideStartedAtTwiceTFramesCoversTTimesTMinusOne) {
  for (int t : {1, 2, 3, 7, 45, -1, -5, -45}) {
    // The bounds are wide enough not to interfere: the longest glide here covers 45 * 44 = 1980
    // pixels from 5000.
    Motion m{5000, 2.0 * t, 0, 100000};
    const int frames = run(m);
    EXPECT_EQ(m.offset - 5000, glide_distance(t)) << "T = " << t;
    EXPECT_EQ(m.offset - 5000, t * (std::abs(t) - 1.0)) << "T = " << t;
    EXPECT_EQ(frames, std::abs(t)) << "T = " << t;
  }
}

// From 100 at speed -40 the moves are 38, 36 and 34, so the offset goes 62, 26 and then below
// zero, where it is held at 0. The speed becomes -1 instead of 0, so the glide counts as over only
// one frame later.
TEST(AgeListGlide, ABoundStopsTheGlideOnTheNextFrame) {
  Motion m{100, -40, 0, kLast};
  step(m);
  EXPECT_EQ(m.offset, 62);
  step(m);
  step(m);
  EXPECT_EQ(m.offset, 0);
  EXPECT_EQ(m.speed, -1);
  step(m);
  EXPECT_EQ(m.speed, 0);
  EXPECT_EQ(m.offset, 0);
}

struct FlickCase {
  const char* name;
  double offset;  // where the finger let go
  double speed;   // the speed it gave
};
void PrintTo(const FlickCase& c, std::ostream* os) {
  *os << c.name;
}

class AgeListFlick : public ::testing::TestWithParam<FlickCase> {};

// A glide can cover only T * (|T| - 1) pixels, which seldom fits the gap to a row. At 1000 with
// speed 31, 15 frames cover 210 and would end at 1210, so the start has to shift by 10 to reach
// 1200.
TEST_P(AgeListFlick, StopsExactlyOnARowWithinTheBounds) {
  const FlickCase c = GetParam();
  Motion m{c.offset, c.speed, 0, kLast};
  settle(m, flick_frames(c.speed, c.offset));
  EXPECT_LE(std::fabs(m.offset - c.offset), kSpace / 2) << "the jump is less than half a row";
  run(m);
  EXPECT_TRUE(on_a_row(m.offset)) << m.offset;
  EXPECT_GE(m.offset, 0);
  EXPECT_LE(m.offset, kLast);
  // Slow flicks may fall back to the row they came from, and those near the end may be stopped by
  // it, so neither is held to this. The 2000 exceeds the longest glide, 1980.
  if (std::fabs(c.speed) >= 30 && c.offset > 0 && c.offset < kLast - 2000) {
    EXPECT_GT((m.offset - c.offset) * c.speed, 0) << "a real flick moves the way it was thrown";
  }
}

INSTANTIATE_TEST_SUITE_P(Speeds, AgeListFlick,
                         ::testing::Values(FlickCase{"SlowDownFromARow", 14 * kSpace, 6},
                                           FlickCase{"SlowUpBetweenRows", 14 * kSpace + 23, -7},
                                           FlickCase{"MediumDown", 1000, 31},
                                           FlickCase{"MediumUpOddSpeed", 4321, -33},
                                           FlickCase{"FastDown", 1120, 64},
                                           FlickCase{"AtTheLimit", 2000, 90},
                                           FlickCase{"BeyondTheLimit", 2000, 250},
                                           FlickCase{"BeyondTheLimitUp", 7000, -250},
                                           FlickCase{"PastTheFirstRow", 150, -90},
                                           FlickCase{"PastTheLastRow", kLast - 130, 90},
                                           FlickCase{"AtTheFirstRowAlready", 0, -40},
                                           FlickCase{"HalfARowAndStill", 14 * kSpace + 40, 0},
                                           FlickCase{"AlmostStill", 14 * kSpace - 39, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// Steps of 7 share no factor with the row height of 80, so the offsets cover each possible pixel
// position within a row. The short list of 30 rows also makes many of the glides run into a bound.
TEST(AgeListGlide, EveryReleaseFromEveryPlaceComesToRestOnARow) {
  for (double offset = 0; offset <= 30 * kSpace; offset += 7)
    for (double speed = -120; speed <= 120; speed += 3) {
      Motion m{offset, speed, 0, 30 * kSpace};
      settle(m, flick_frames(speed, offset));
      run(m);
      ASSERT_TRUE(on_a_row(m.offset)) << "from " << offset << " at " << speed;
    }
}

// The limit is a speed of 90, or 45 frames, in both directions. Below it the frames are half the
// speed.
TEST(AgeListGlide, SpeedsAboveTheLimitGlideAsTheLimitDoes) {
  EXPECT_EQ(flick_frames(250, 2000), 45);
  EXPECT_EQ(flick_frames(-91, 7000), -45);
  EXPECT_EQ(flick_frames(33, 2000), 16) << "halved and cut toward zero";
  EXPECT_EQ(flick_frames(-33, 7000), -16);
}

// Zero frames means the flick has no glide of its own, and settle then takes the list to the
// nearest row: from 1150 back to 1120.
TEST(AgeListGlide, AFlickThatWouldEndOnTheSameRowGlidesBackToIt) {
  EXPECT_EQ(flick_frames(8, 14 * kSpace), 0);  // 4 frames cover 12 pixels: the same row
  Motion m{14 * kSpace + 30, 0, 0, kLast};
  settle(m, 0);
  run(m);
  EXPECT_EQ(m.offset, 14 * kSpace);
}

struct TapCase {
  const char* name;
  double distance;  // of the tap from the centre, positive below it
  int rows;         // the rows the list moves
};
void PrintTo(const TapCase& c, std::ostream* os) {
  *os << c.name;
}

class AgeListTap : public ::testing::TestWithParam<TapCase> {};

// One row is 80 pixels, but 9 frames cover 72 and 10 cover 90, so a tap too depends on settle to
// land exactly.
TEST_P(AgeListTap, BringsTheTappedRowToTheCentre) {
  const TapCase c = GetParam();
  // Starts at row 40, so that no tap in either direction comes near a bound.
  Motion m{40 * kSpace, 0, 0, kLast};
  settle(m, tap_frames(c.distance));
  run(m);
  EXPECT_EQ(m.offset, (40 + c.rows) * kSpace);
}

// Distances are rounded to whole rows, halves away from the centre: 62 / 80 is one row, 40 is one
// row and 12 is none.
INSTANTIATE_TEST_SUITE_P(
    Distances, AgeListTap,
    ::testing::Values(TapCase{"TheRowBelow", 80, 1}, TapCase{"TheRowAbove", -80, -1},
                      TapCase{"NearTheRowBelow", 62, 1}, TapCase{"TwoRowsBelow", 160, 2},
                      TapCase{"HalfARowBelowRoundsAway", 40, 1},
                      TapCase{"HalfARowAboveRoundsAway", -40, -1}, TapCase{"OnTheCentre", 12, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hp::age_list
