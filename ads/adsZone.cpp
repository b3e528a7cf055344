#include "ads/adsZone.h"

#include <algorithm>

#include "ads/mediation.h"

namespace hp {

namespace {
// Over the game's pieces, under the level-complete screen.
constexpr double kMarkerDepth = -9000;
}  // namespace

void adsZone::on_create() {
  sprite_index = world().images().sprite("spr_adsZone");
  image_speed = 0;
  depth = kMarkerDepth;
}

void adsZone::cover_banner() {
  Game& g = game<Game>();
  const Image* img = g.images().get(sprite_index);
  const mediation* m = g.first<mediation>();
  if (!img || img->width <= 0 || img->height <= 0 || !m || g.g.display_w <= 0) return;
  // The banner keeps its size in display pixels, so in game units it grows as the window
  // shrinks; the zone stretches to keep covering it and its frame (one unit of hard border and
  // five of fringe, a unit being a 320th of the banner's width), never below its own picture.
  const double unit = m->b_width / 320;
  const double units_per_pixel = g.g.game_width / g.g.display_w;
  image_xscale = std::max(1.0, (m->b_width + 6 * unit) * units_per_pixel / img->width);
  image_yscale = std::max(1.0, (m->b_height + 6 * unit) * units_per_pixel / img->height);
}

void adsZone::on_room_start() {
  Entity::on_room_start();
  Game& g = game<Game>();
  visible = g.dev() && g.device().is_desktop();
  cover_banner();
  const Image* img = g.images().get(sprite_index);
  const double width = img ? img->width * image_xscale : 0;
  x = g.g.view_x + g.g.game_width - width;
  y = g.g.view_y;
  // Nothing keeps away from a banner that is not shown.
  if (g.g.ad == 0) destroy();
}

}  // namespace hp
