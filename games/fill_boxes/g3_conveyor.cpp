#include "games/fill_boxes/g3_conveyor.h"

#include <cmath>

#include "core/game.h"
#include "games/fill_boxes/g3_shape.h"
#include "runtime/color.h"

namespace hp {

namespace {
// The band in the background picture's own units (1440 x 800, stretched over the visible
// area): its left and right edges from the hatch down to the floor.
constexpr double kPicW = 1440, kPicH = 800;
constexpr double kTopY = 100, kBottomY = 800;  // the hatch's lower edge, the picture's bottom
constexpr double kLeftTop = 626, kLeftBottom = 566;
constexpr double kRightTop = 814, kRightBottom = 874;
constexpr double kBottomAt = 810;  // where the edges above reach their bottom x
constexpr double kInset = 3;       // the slats end just inside the rails
constexpr double kSlat = 6;        // a slat's thickness at the top, in room units
constexpr uint32_t kSlatColour = 0x9E99B2, kSheenColour = 0xC9C5D8;
}  // namespace

void g3_conveyor::on_create() {
  depth = kDepth;
}

void g3_conveyor::on_step() {
  scroll = std::fmod(scroll + g3_shape::spd, kSlatSpacing);
}

void g3_conveyor::on_draw() {
  const Game& g = game<Game>();
  Draw& d = game<Game>().draw();
  const double sx = g.g.game_width / kPicW, sy = g.g.game_height / kPicH;
  const double top = g.g.view_y + kTopY * sy, bottom = g.g.view_y + kBottomY * sy;
  const auto edge = [&](double at_top, double at_bottom, double ry) {
    const double cy = (ry - g.g.view_y) / sy;
    const double cx = at_top + (at_bottom - at_top) * (cy - 70) / (kBottomAt - 70);
    return g.g.view_x + cx * sx;
  };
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
