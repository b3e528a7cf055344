// The window's picture after a resize: scaled to fit, centred, and touches mapped back.
#include "platform/sdl/letterbox.h"

#include <gtest/gtest.h>

namespace hp {
namespace {

TEST(Letterbox, FitsCentresAndMapsTouchesBack) {
  struct Case {
    int out_w, out_h;
    float x, y, scale;
  };
  // A 1280 x 720 picture in windows of various shapes.
  const Case cases[] = {
      {1280, 720, 0, 0, 1},     // as laid out
      {1600, 720, 160, 0, 1},   // wider: bars left and right
      {1280, 1000, 0, 140, 1},  // taller: bars above and below
      {2560, 1440, 0, 0, 2},    // larger, same shape
      {640, 480, 0, 60, 0.5f},  // smaller and squarer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.out_w) + "x" + std::to_string(c.out_h));
    const Letterbox b = Letterbox::fit(1280, 720, c.out_w, c.out_h);
    EXPECT_FLOAT_EQ(b.scale, c.scale);
    EXPECT_FLOAT_EQ(b.x, c.x);
    EXPECT_FLOAT_EQ(b.y, c.y);
    EXPECT_FLOAT_EQ(b.w, 1280 * c.scale);
    EXPECT_FLOAT_EQ(b.h, 720 * c.scale);
    double px = 0, py = 0;
    b.to_picture(b.x + b.w, b.y + b.h, px, py);
    EXPECT_NEAR(px, 1280, 1e-3);
    EXPECT_NEAR(py, 720, 1e-3);
    b.to_picture(c.out_w / 2.0, c.out_h / 2.0, px, py);
    EXPECT_NEAR(px, 640, 1e-3);
    EXPECT_NEAR(py, 360, 1e-3);
  }
  // A touch on a bar lands outside the picture.
  double px = 0, py = 0;
  Letterbox::fit(1280, 720, 1600, 720).to_picture(50, 100, px, py);
  EXPECT_LT(px, 0);
}

TEST(Letterbox, EmptySizesGiveAnIdentityMapping) {
  for (const Letterbox& b : {Letterbox::fit(0, 720, 1280, 720), Letterbox::fit(1280, 720, 0, 0)}) {
    double px = 0, py = 0;
    b.to_picture(10, 20, px, py);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 20);
  }
}

}  // namespace
}  // namespace hp
