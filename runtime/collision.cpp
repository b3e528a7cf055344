#include "runtime/collision.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace hp {
namespace {

struct Turn {
  double c = 1, s = 0;
};

// Quarter turns are exact, so an upright or quarter-turned box has whole-numbered edges.
Turn turn_of(double degrees) {
  const double a = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
  if (a == 0) return {1, 0};
  if (a == 90) return {0, 1};
  if (a == 180) return {-1, 0};
  if (a == 270) return {0, -1};
  const double r = a * std::numbers::pi / 180.0;
  return {std::cos(r), std::sin(r)};
}

// Image pixels relative to the origin -> room coordinates. With y growing downward, a
// counterclockwise turn on screen maps (1, 0) to (c, -s).
void to_room(const Placement& p, const Turn& t, double ix, double iy, double& rx, double& ry) {
  const double sx = ix * p.xscale, sy = iy * p.yscale;
  rx = p.x + sx * t.c + sy * t.s;
  ry = p.y - sx * t.s + sy * t.c;
}

const ImageFrame* frame_of(const Image& img, int frame) {
  if (img.frames.empty()) return nullptr;
  const int n = static_cast<int>(img.frames.size());
  return &img.frames[static_cast<size_t>(((frame % n) + n) % n)];
}

bool has_alpha(const Image& img, const Placement& p) {
  const ImageFrame* f = frame_of(img, p.frame);
  return f && img.width > 0 && img.height > 0 &&
         f->alpha.size() >= static_cast<size_t>(img.width) * static_cast<size_t>(img.height);
}

// Whether the room point lies on an opaque pixel; only for images with alpha data.
bool opaque_at(const Image& img, const Placement& p, const Turn& t, double px, double py) {
  if (p.xscale == 0 || p.yscale == 0) return false;
  const double dx = px - p.x, dy = py - p.y;
  const double ix = (dx * t.c - dy * t.s) / p.xscale + img.xorigin;
  const double iy = (dx * t.s + dy * t.c) / p.yscale + img.yorigin;
  const double col = std::floor(ix), row = std::floor(iy);
  if (col < 0 || row < 0 || col >= img.width || row >= img.height) return false;
  const ImageFrame* f = frame_of(img, p.frame);
  const size_t index =
      static_cast<size_t>(row) * static_cast<size_t>(img.width) + static_cast<size_t>(col);
  return f->alpha[index] > 0;
}

}  // namespace

std::optional<Rect> mask_bbox(const Image& img, const Placement& p) {
  if (img.width <= 0 || img.height <= 0 || img.bbox_right < img.bbox_left ||
      img.bbox_bottom < img.bbox_top)
    return std::nullopt;
  // bbox_right and bbox_bottom are the last pixel column and row, so the edges lie one further.
  const double left = img.bbox_left - img.xorigin, right = img.bbox_right + 1 - img.xorigin;
  const double top = img.bbox_top - img.yorigin, bottom = img.bbox_bottom + 1 - img.yorigin;
  const Turn t = turn_of(p.angle);
  Rect box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const double ix : {left, right}) {
    for (const double iy : {top, bottom}) {
      double rx, ry;
      to_room(p, t, ix, iy, rx, ry);
      box.left = std::min(box.left, rx);
      box.right = std::max(box.right, rx);
      box.top = std::min(box.top, ry);
      box.bottom = std::max(box.bottom, ry);
    }
  }
  return box;
}

bool mask_point(const Image& img, const Placement& p, double px, double py, bool exact) {
  const auto box = mask_bbox(img, p);
  if (!box || !box->contains(px, py)) return false;
  if (!exact || !has_alpha(img, p)) return true;
  return opaque_at(img, p, turn_of(p.angle), px, py);
}

bool masks_overlap(const Image& a, const Placement& pa, const Image& b, const Placement& pb,
                   bool exact) {
  const auto ba = mask_bbox(a, pa), bb = mask_bbox(b, pb);
  if (!ba || !bb || !ba->overlaps(*bb)) return false;
  const bool alpha_a = exact && has_alpha(a, pa), alpha_b = exact && has_alpha(b, pb);
  if (!alpha_a && !alpha_b) return true;
  const Turn ta = turn_of(pa.angle), tb = turn_of(pb.angle);
  const double left = std::max(ba->left, bb->left), right = std::min(ba->right, bb->right);
  const double top = std::max(ba->top, bb->top), bottom = std::min(ba->bottom, bb->bottom);
  // Samples at most one unit apart, at the centres of equal cells, and at least one per axis
  // so that a sliver of overlap is still looked at.
  const int nx = std::max(1, static_cast<int>(std::ceil(right - left)));
  const int ny = std::max(1, static_cast<int>(std::ceil(bottom - top)));
  const double step_x = (right - left) / nx, step_y = (bottom - top) / ny;
  for (int j = 0; j < ny; ++j) {
    const double y = top + (j + 0.5) * step_y;
    for (int i = 0; i < nx; ++i) {
      const double x = left + (i + 0.5) * step_x;
      if ((!alpha_a || opaque_at(a, pa, ta, x, y)) && (!alpha_b || opaque_at(b, pb, tb, x, y)))
        return true;
    }
  }
  return false;
}

}  // namespace hp
