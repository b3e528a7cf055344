// The find-the-colour game's row: the controller, the four walls of the band and the ad zone.
// The character whose colour is asked answers a raised hint flag in its own per-frame update
// by stopping and writing its position into target_x, target_y; the hand taps there. While no
// colour is asked, or the asked one is already running off, there is no hand.
#include "ads/adsZone.h"
#include "core/game.h"
#include "games/find_color/g2_control.h"
#include "games/find_color/g2_shape.h"
#include "games/find_color/g2_wall.h"
#include "games/game_screens.h"

namespace hp {

namespace {
std::optional<HintAim> point_at_target(Game& g) {
  for (const g2_shape* s : g.all<g2_shape>())
    if (s->target && !s->hit) return HintAim{{g.g.target_x, g.g.target_y}, std::nullopt};
  return std::nullopt;
}
}  // namespace

GameScreen find_color_screen() {
  GameScreen row;
  row.room = rm_g2_findColor;
  row.layout = {place<g2_control>(0, 0)};
  for (RoomPlacement& wall : g2_walls()) row.layout.push_back(std::move(wall));
  row.layout.push_back(place<adsZone>(754, 0));
  row.background = "spr_g2_background";
  row.next = rm_g3_fillBoxes;
  row.hint = point_at_target;
  row.gesture = HandGesture::tap;
  return row;
}

}  // namespace hp
