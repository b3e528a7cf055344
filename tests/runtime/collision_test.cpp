/*
 * Checks the collision masks of pictures placed with a position, scale and angle: their bounding
 * box, whether a point hits them and whether two of them overlap. Small hand-made pictures are
 * combined with placements whose results can be worked out on paper. Point and overlap tests are
 * asked twice, once for the box alone and once for the opaque pixels within it.
 */
#include "runtime/collision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace hp {
namespace {

// A 10x6 picture whose opaque part is columns 1..7 and rows 0..4, origin (2, 1).
Image off_centre() {
  // The right and bottom bounds are inclusive, so the box is 7 columns wide and 5 rows high. No
  // alpha data is set, which is enough for tests of the box.
  Image img;
  img.width = 10;
  img.height = 6;
  img.xorigin = 2;
  img.yorigin = 1;
  img.bbox_left = 1;
  img.bbox_right = 7;
  img.bbox_top = 0;
  img.bbox_bottom = 4;
  img.frames.resize(1);
  return img;
}

// A 3x3 picture, origin at its top-left, opaque but for the centre and the top-right pixel;
// its second frame has no alpha data.
Image with_holes() {
  Image img;
  img.width = img.height = 3;
  img.bbox_right = img.bbox_bottom = 2;
  img.frames.resize(2);
  // Alpha is stored row by row, so a pixel's index is row * 3 + column.
  img.frames[0].alpha.assign(9, true);
  img.frames[0].alpha[1 * 3 + 1] = false;
  img.frames[0].alpha[0 * 3 + 2] = false;
  return img;
}

// At scale 6 this is a solid 6 x 6 square with its top-left corner at the placement's position.
Image opaque_pixel() {
  Image img;
  img.width = img.height = 1;
  img.frames.resize(1);
  img.frames[0].alpha = {true};
  return img;
}

Placement at(double x, double y, double xscale = 1, double yscale = 1, double angle = 0) {
  Placement p;
  p.x = x;
  p.y = y;
  p.xscale = xscale;
  p.yscale = yscale;
  p.angle = angle;
  return p;
}

TEST(Collision, BoxAtScaleMirrorAndRotation) {
  struct Case {
    const char* name;
    Placement p;
    Rect box;
  };
  // Seen from the origin the box spans -1 to 6 across and -1 to 4 down, as the last column and row
  // count in full. Upright at (100, 50) that gives 99 to 106 and 49 to 54. Angles turn
  // anticlockwise on the screen: at 90 an offset (dx, dy) becomes (dy, -dx), so y runs from 50 - 6
  // = 44 to 50 + 1 = 51. An angle of 450 acts like 90.
  const Case cases[] = {
      {"upright", at(100, 50), {99, 49, 106, 54}},
      {"scale 2", at(100, 50, 2, 2), {98, 48, 112, 58}},
      {"mirrored", at(100, 50, -1, 1), {94, 49, 101, 54}},
      {"flipped", at(100, 50, 1, -1), {99, 46, 106, 51}},
      {"quarter turn", at(100, 50, 1, 1, 90), {99, 44, 104, 51}},
      {"quarter turn the other way", at(100, 50, 1, 1, -90), {96, 49, 101, 56}},
      {"half turn", at(100, 50, 1, 1, 180), {94, 46, 101, 51}},
      {"scaled and turned", at(0, 0, 2, 1, 450), {-1, -12, 4, 2}},
  };
  const Image img = off_centre();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto box = mask_bbox(img, c.p);
    ASSERT_TRUE(box);
    EXPECT_DOUBLE_EQ(box->left, c.box.left);
    EXPECT_DOUBLE_EQ(box->top, c.box.top);
    EXPECT_DOUBLE_EQ(box->right, c.box.right);
    EXPECT_DOUBLE_EQ(box->bottom, c.box.bottom);
  }
}

TEST(Collision, BoxOfAnEighthTurnEnclosesTheCorners) {
  Image square;
  square.width = square.height = 2;
  square.xorigin = square.yorigin = 1;
  square.bbox_right = square.bbox_bottom = 1;
  // The corners lie 1 pixel from the origin along both axes, so after 45 degrees they point
  // straight along the axes at a distance of the square root of 2.
  const auto box = mask_bbox(square, at(10, 10, 1, 1, 45));
  ASSERT_TRUE(box);
  EXPECT_NEAR(box->left, 10 - std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(box->right, 10 + std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(box->top, 10 - std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(box->bottom, 10 + std::sqrt(2.0), 1e-12);
}

TEST(Collision, EmptyPicturesHaveNoMask) {
  Image empty;
  EXPECT_FALSE(mask_bbox(empty, at(0, 0)));
  EXPECT_FALSE(mask_point(empty, at(0, 0), 0, 0, false));
  Image inverted = off_centre();
  // The right bound is now left of bbox_left, which is 1, so the box holds no column although the
  // picture has a size.
  inverted.bbox_right = 0;
  EXPECT_FALSE(mask_bbox(inverted, at(0, 0)));
  EXPECT_FALSE(masks_overlap(empty, at(0, 0), off_centre(), at(0, 0), false));
}

TEST(Collision, PointsOnTheMask) {
  struct Case {
    const char* name;
    Placement p;
    double x, y;
    bool in_box, on_pixel;
  };
  // A point is taken back into the picture by undoing the placement: (35, 15) gives (2.5, 0.5),
  // which is column 2 of row 0, the top-right hole. Mirrored, x = -15 gives -25 / -10 = 2.5 and so
  // the same column.
  const Case cases[] = {
      {"opaque corner", at(10, 10, 10, 10), 15, 15, true, true},
      {"centre hole", at(10, 10, 10, 10), 25, 25, true, false},
      {"top-right hole", at(10, 10, 10, 10), 35, 15, true, false},
      {"bottom-right", at(10, 10, 10, 10), 35, 35, true, true},
      {"outside", at(10, 10, 10, 10), 45, 15, false, false},
      // A quarter turn brings the top-right pixel above the origin.
      {"turned hole", at(10, 10, 10, 10, 90), 15, -15, true, false},
      {"turned opaque", at(10, 10, 10, 10, 90), 15, 5, true, true},
      {"turned, old place", at(10, 10, 10, 10, 90), 35, 15, false, false},
      // Mirrored, the top-right pixel lies left of the origin.
      {"mirrored hole", at(10, 10, -10, 10), -15, 15, true, false},
      {"mirrored opaque", at(10, 10, -10, 10), -5, 15, true, true},
  };
  const Image img = with_holes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mask_point(img, c.p, c.x, c.y, false), c.in_box);
    EXPECT_EQ(mask_point(img, c.p, c.x, c.y, true), c.on_pixel);
  }
}

TEST(Collision, FrameWithoutAlphaFallsBackToTheBox) {
  const Image img = with_holes();
  Placement p = at(10, 10, 10, 10);
  p.frame = 1;
  EXPECT_TRUE(mask_point(img, p, 25, 25, true));
  // With two frames, number 2 is frame 0 again, whose centre is a hole.
  p.frame = 2;  // frame numbers wrap like the picture's frames
  EXPECT_FALSE(mask_point(img, p, 25, 25, true));
}

TEST(Collision, MasksOverlap) {
  struct Case {
    const char* name;
    Placement b;
    bool boxes, pixels;
  };
  // The first picture covers (10..40, 10..40) with its centre hole at (20..30, 20..30).
  const Case cases[] = {
      {"inside the hole", at(22, 22, 6, 6), true, false},
      {"reaching opaque pixels", at(18, 22, 6, 6), true, true},
      {"thin sliver on opaque", at(39.9, 35, 6, 6), true, true},
      {"apart", at(50, 50, 6, 6), false, false},
      {"touching the hole's edge from inside", at(20, 20, 10, 10), true, false},
  };
  const Image a = with_holes(), b = opaque_pixel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(masks_overlap(a, at(10, 10, 10, 10), b, c.b, false), c.boxes);
    EXPECT_EQ(masks_overlap(a, at(10, 10, 10, 10), b, c.b, true), c.pixels);
    // Swapping the two pictures must not change the answer.
    EXPECT_EQ(masks_overlap(b, c.b, a, at(10, 10, 10, 10), true), c.pixels);
  }
  Image boxed = opaque_pixel();
  boxed.frames[0].alpha.clear();  // without alpha data only the other picture's pixels count
  EXPECT_FALSE(masks_overlap(a, at(10, 10, 10, 10), boxed, at(22, 22, 6, 6), true));
  EXPECT_TRUE(masks_overlap(a, at(10, 10, 10, 10), boxed, at(18, 22, 6, 6), true));
}

}  // namespace
}  // namespace hp
