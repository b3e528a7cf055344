#pragma once
// Which textured triangles SDL's software renderer draws as rectangle copies. Given a list of
// triangles, that renderer looks at them in order and takes two in a row that share two corners,
// make an upright rectangle and have one colour as a single rectangle copy (a stretched copy when
// the rectangle's size differs from the texture pixels it reads), and every other triangle as a
// triangle. This finds the same pairs, with the source and target rectangles rounded as SDL
// rounds them, so the rasterizer can draw those copies in a way of its own with the same pixels.
#include <cmath>
#include <cstddef>
#include <vector>

#include "runtime/draw_list.h"

namespace hp {

struct RectCopy {
  size_t first = 0;  // the first vertex of the pair's first triangle
  size_t end = 0;    // one past the last vertex of its second triangle
  // The texture pixels read (a negative size reads mirrored, as SDL flips then).
  int src_x = 0, src_y = 0, src_w = 0, src_h = 0;
  // Where they go, in target pixels, before SDL truncates them to whole pixels.
  float x = 0, y = 0, w = 0, h = 0;
  Rgba color;  // the copy's colour and opacity modulation
  // The whole pixels SDL's copy covers; 0 for a size no picture can have (a piece flung far
  // off the screen, a size that is not a number), which leaves the pair to SDL's own drawing.
  int target_w() const { return whole_pixels(w); }
  int target_h() const { return whole_pixels(h); }
  static constexpr float kMaxPixels = 16384;  // the largest texture SDL's renderers make
  static int whole_pixels(float v) {
    return std::isfinite(v) && std::fabs(v) <= kMaxPixels ? static_cast<int>(v) : 0;
  }
  // Whether SDL stretches the texture pixels for this copy (upright, not mirrored, and not
  // drawn pixel for pixel).
  bool stretched() const {
    return src_w > 0 && src_h > 0 && target_w() > 0 && target_h() > 0 &&
           (src_w != target_w() || src_h != target_h());
  }
};

// The rectangle copies among the `count` vertices at `v` (three a triangle) drawn from a
// texture of `tex_w` x `tex_h` pixels, in order; clears `out` first.
void find_rect_copies(const Vertex* v, size_t count, int tex_w, int tex_h,
                      std::vector<RectCopy>& out);

}  // namespace hp
