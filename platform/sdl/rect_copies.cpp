#include "platform/sdl/rect_copies.h"

#include <array>

namespace hp {
namespace {

constexpr int kNone = -1;

// SDL tells corners apart by their whole vertex: place, texture place and colour.
bool same_corner(const Vertex& a, const Vertex& b) {
  return a.x == b.x && a.y == b.y && a.u == b.u && a.v == b.v && a.color == b.color;
}

// A vertex of the current triangle stands for the first corner of the pending triangle it
// repeats, so that shared corners are found by index.
int corner_index(const Vertex* v, const std::array<int, 3>& pending, int k) {
  if (pending[0] == kNone) return k;
  for (int p : pending)
    if (same_corner(v[p], v[k])) return p;
  return k;
}

int shared_corners(const std::array<int, 3>& pending, const std::array<int, 3>& k) {
  int n = 0;
  for (int p : pending)
    if (p == k[0] || p == k[1] || p == k[2]) ++n;
  return n;
}

// Of the three corners, the one up and to the left of the others (`sign` 1), or down and to
// the right (`sign` -1), picked with SDL's comparisons: ties go to the later corner.
int corner_towards(const Vertex* v, const std::array<int, 3>& k, float sign) {
  const auto before = [&](int a, int b) {
    return sign * v[a].x <= sign * v[b].x && sign * v[a].y <= sign * v[b].y;
  };
  if (before(k[0], k[1])) return before(k[0], k[2]) ? k[0] : k[2];
  return before(k[1], k[2]) ? k[1] : k[2];
}

int other_corner(const std::array<int, 3>& k, int a, int b) {
  for (int i : k)
    if (i != a && i != b) return i;
  return k[2];
}

// Whether the triangle a (top-left), b (bottom-right), c is half of an upright rectangle.
bool right_angled(const Vertex& a, const Vertex& b, const Vertex& c) {
  return (a.x == c.x && b.y == c.y) || (a.y == c.y && b.x == c.x);
}

// The pair as SDL copies it, or false when it is not an upright rectangle of one colour.
bool as_copy(const Vertex* v, const std::array<int, 3>& pending, const std::array<int, 3>& k,
             int tex_w, int tex_h, RectCopy& out) {
  const int a = corner_towards(v, k, 1), b = corner_towards(v, k, -1);
  const int c = other_corner(k, a, b), c2 = other_corner(pending, a, b);
  if (!right_angled(v[a], v[b], v[c]) || !right_angled(v[a], v[b], v[c2])) return false;
  const Rgba colour = v[a].color;
  if (!(v[b].color == colour && v[c].color == colour && v[c2].color == colour)) return false;
  const float tw = static_cast<float>(tex_w), th = static_cast<float>(tex_h);
  out.src_x = static_cast<int>(v[a].u * tw);
  out.src_y = static_cast<int>(v[a].v * th);
  out.src_w = static_cast<int>(v[b].u * tw - static_cast<float>(out.src_x));
  out.src_h = static_cast<int>(v[b].v * th - static_cast<float>(out.src_y));
  out.x = v[a].x;
  out.y = v[a].y;
  out.w = v[b].x - out.x;
  out.h = v[b].y - out.y;
  out.color = v[k[0]].color;
  return true;
}

}  // namespace

void find_rect_copies(const Vertex* v, size_t count, int tex_w, int tex_h,
                      std::vector<RectCopy>& out) {
  out.clear();
  std::array<int, 3> pending{kNone, kNone, kNone};
  size_t pending_first = 0;
  for (size_t i = 0; i + 3 <= count; i += 3) {
    const int base = static_cast<int>(i);
    const std::array<int, 3> k{corner_index(v, pending, base), corner_index(v, pending, base + 1),
                               corner_index(v, pending, base + 2)};
    if (pending[0] == kNone) {
      pending = k;
      pending_first = i;
      continue;
    }
    RectCopy copy;
    if (shared_corners(pending, k) == 2 && as_copy(v, pending, k, tex_w, tex_h, copy)) {
      copy.first = pending_first;
      copy.end = i + 3;
      out.push_back(copy);
      pending = {kNone, kNone, kNone};
    } else {
      pending = k;  // the pending triangle is drawn as a triangle
      pending_first = i;
    }
  }
}

}  // namespace hp
