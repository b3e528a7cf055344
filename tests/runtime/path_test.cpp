/*
 * Checks a path as geometry and as motion along it. Path::sample turns a fraction of the total
 * length into a point and a speed factor; advance_path moves a PathState by one frame, writes the
 * new x and y, and returns true on the frame that reaches the end.
 */
#include "runtime/path.h"

#include <gtest/gtest.h>

#include <memory>

namespace hp {
namespace {

PathState on(std::shared_ptr<const Path> path, double speed) {
  PathState s;
  s.path = std::move(path);
  s.speed = speed;
  return s;
}

TEST(Path, MeasuresAndSamplesAlongItsSegments) {
  // The segments measure 50 (a 30-40-50 triangle) and 60, hence 110.
  const Path path({{0, 0, 100}, {30, 40, 50}, {30, 100, 100}});
  EXPECT_DOUBLE_EQ(path.length(), 110);
  struct Case {
    double position, x, y, factor;
  };
  // Positions are fractions of the length, clamped to 0..1. At 80/110 the point is 30 into the
  // second segment, halfway from 50% to 100%, so the factor is 0.75.
  const Case cases[] = {
      {0, 0, 0, 1},
      {25.0 / 110, 15, 20, 0.75},
      {50.0 / 110, 30, 40, 0.5},
      {80.0 / 110, 30, 70, 0.75},
      {1, 30, 100, 1},
      {1.5, 30, 100, 1},
      {-1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    double x, y, factor;
    path.sample(c.position, x, y, factor);
    EXPECT_NEAR(x, c.x, 1e-9);
    EXPECT_NEAR(y, c.y, 1e-9);
    EXPECT_NEAR(factor, c.factor, 1e-9);
  }
}

TEST(Path, SpeedTenOverLengthHundredEndsAfterTenFrames) {
  auto path = std::make_shared<Path>();
  path->add_point(0, 0);
  path->add_point(100, 0);
  PathState s = on(path, 10);
  double x = 0, y = 0;
  for (int frame = 1; frame <= 9; ++frame) {
    ASSERT_FALSE(advance_path(s, x, y)) << frame;
    EXPECT_NEAR(x, frame * 10, 1e-9);
  }
  // Ten additions of 0.1 in doubles fall just short of 1, yet the tenth frame must end the path,
  // exactly on its last point.
  EXPECT_TRUE(advance_path(s, x, y));
  EXPECT_EQ(s.position, 1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 0);
}

TEST(Path, SpeedFollowsThePointsFactors) {
  // 100% at the start, 50% at the end: each step uses the factor where it begins.
  auto path = std::make_shared<Path>(std::vector<PathPoint>{{0, 0, 100}, {100, 0, 50}});
  PathState s = on(path, 10);
  double x = 0, y = 0;
  // At x = 10 the factor is 0.95, so the step is 9.5; at 19.5 it is 0.9025, so the step is 9.025.
  const double expected[] = {10, 19.5, 28.525};
  for (const double e : expected) {
    ASSERT_FALSE(advance_path(s, x, y));
    EXPECT_NEAR(x, e, 1e-9);
  }
  int frames = 3;
  while (!advance_path(s, x, y)) ++frames;
  EXPECT_EQ(x, 100);
  EXPECT_GT(frames, 10);  // slower than a path at a constant 100%
}

TEST(Path, RelativePathsMoveFromWhereTheEntityStarted) {
  auto path = std::make_shared<Path>(std::vector<PathPoint>{{10, 10}, {10, 60}});
  PathState s = on(path, 25);
  s.absolute = false;
  // The offset is the start minus the path's first point, so y runs from 300 through 35 + 290 =
  // 325 to 350.
  s.x_offset = 200 - 10;  // the entity started at (200, 300)
  s.y_offset = 300 - 10;
  double x = 200, y = 300;
  EXPECT_FALSE(advance_path(s, x, y));
  EXPECT_DOUBLE_EQ(x, 200);
  EXPECT_DOUBLE_EQ(y, 325);
  EXPECT_TRUE(advance_path(s, x, y));
  EXPECT_DOUBLE_EQ(y, 350);
}

TEST(Path, ZeroLengthAndBackwardPathsEnd) {
  // With no length to divide by, the first step ends the path on its point; a path without points
  // ends too.
  auto dot = std::make_shared<Path>(std::vector<PathPoint>{{5, 6}, {5, 6}});
  PathState s = on(dot, 3);
  double x = 0, y = 0;
  EXPECT_TRUE(advance_path(s, x, y));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  PathState empty = on(std::make_shared<Path>(), 3);
  EXPECT_TRUE(advance_path(empty, x, y));

  auto line = std::make_shared<Path>(std::vector<PathPoint>{{0, 0}, {0, 100}});
  PathState back = on(line, -40);
  // Backwards from the end, -40 gives 60, then 20, and the third step is held at the start.
  back.position = 1;
  EXPECT_FALSE(advance_path(back, x, y));
  EXPECT_DOUBLE_EQ(y, 60);
  EXPECT_FALSE(advance_path(back, x, y));
  EXPECT_TRUE(advance_path(back, x, y));
  EXPECT_EQ(back.position, 0);
  EXPECT_EQ(y, 0);

  // Without a path nothing moves and no end is reported.
  PathState none;
  EXPECT_FALSE(advance_path(none, x, y));
}

}  // namespace
}  // namespace hp
