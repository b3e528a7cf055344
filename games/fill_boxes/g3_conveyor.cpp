#include "games/fill_boxes/g3_conveyor.h"

#include <cmath>

#include "ui/bg.h"
#include "core/game.h"
#include "games/fill_boxes/g3_shape.h"
#include "runtime/color.h"

namespace hp {

namespace {
// The band in the background picture's own units (1440 x 800): its left and right edges from
// the hatch down to the floor.
constexpr double kPicW = 1440, kPicH = 800;
constexpr double kTopY = 100, kBottomY = 800;  // the hatch's lower edge, the picture's bottom
constexpr double kLeftTop = 626, kLeftBottom = 566;
constexpr double kRightTop = 814, kRightBottom = 874;
constexpr double kEdgeTop = 70, kBottomAt = 810;  // where the edges reach their top and bottom x
constexpr double kInset = 3;                      // the slats end just inside the rails
constexpr double kSlat = 6;                       // a slat's thickness at the top, in room units
constexpr uint32_t kSlatColour = 0x9E99B2, kSheenColour = 0xC9C5D8;
}  // namespace

void g3_conveyor::on_create() {
  depth = kDepth;
}

void g3_conveyor::on_step() {
  scroll = std::fmod(scroll + g3_shape::spd, kSlatSpacing);
}

void g3_conveyor::on_draw() {
  Game& g = game<Game>();
  // The picture is scaled evenly to cover the visible area and cropped, as the background draws
  // it: a point of the picture lands at the visible area's corner plus its offset from the
  // shown part's corner, times the scale.
  const CoverFit f = cover_fit(kPicW, kPicH, g.g.game_width, g.g.game_height);
  if (f.scale <= 0) return;
  const auto room_x = [&](double px) { return g.g.view_x + (px - f.left) * f.scale; };
  const auto room_y = [&](double py) { return g.g.view_y + (py - f.top) * f.scale; };
  const auto pic_y = [&](double ry) { return f.top + (ry - g.g.view_y) / f.scale; };
  const double top = room_y(kTopY), bottom = room_y(kBottomY);
  const auto edge = [&](double at_top, double at_bottom, double ry) {
    return room_x(at_top + (at_bottom - at_top) * (pic_y(ry) - kEdgeTop) / (kBottomAt - kEdgeTop));
  };
  Draw& d = g.draw();
  // The slats grow a little thicker as they come nearer, like the shapes on them.
  for (double ry = top + scroll - kSlatSpacing; ry < bottom; ry += kSlatSpacing) {
    const double t = kSlat * (1 + 0.6 * (ry - top) / (bottom - top));
    const double y0 = std::max(top, ry), y1 = std::min(bottom, ry + t);
    if (y1 <= y0) continue;
    const double l = edge(kLeftTop, kLeftBottom, y1) + kInset;
    const double r = edge(kRightTop, kRightBottom, y1) - kInset;
    d.rect(l, y0, r, y1, rgb_to_blend(kSlatColour), 1);
    const double s1 = std::min(bottom, y1 + t / 2);
    if (s1 > y1) d.rect(l, y1, r, s1, rgb_to_blend(kSheenColour), 0.7);
  }
}

void g3_conveyor::describe(nlohmann::json& f) const {
  f["scroll"] = scroll;
}

}  // namespace hp
