// The drink-the-colours game's row: the controller, the ad zone and the stage in the middle; the
// last game of the learning sequence, which returns to the menu. Its hint is raised by the glass
// that is wanted when it hops (the hint timer is never armed): the hand drags from that glass,
// which has written where it stands into `target_x`, `target_y`, to the shape that wants the
// juice, whose position the hook records in `shape_x`, `shape_y`. With no shape asking there is
// no hand.
#include "ads/adsZone.h"
#include "games/drink_colors/g4_control.h"
#include "games/drink_colors/g4_penekZone.h"
#include "games/drink_colors/g4_shape.h"
#include "games/game_screens.h"

namespace hp {

namespace {
std::optional<HintAim> from_glass_to_shape(Game& g) {
  const g4_control* c = g.first<g4_control>();
  const g4_shape* s = c ? c->target_shape() : nullptr;
  if (!s) return std::nullopt;
  g.g.shape_x = s->x;
  g.g.shape_y = s->y;
  return HintAim{{g.g.target_x, g.g.target_y}, Point2{g.g.shape_x, g.g.shape_y}};
}
}  // namespace

GameScreen drink_colors_screen() {
  GameScreen row;
  row.room = rm_g4_drinkColors;
  row.layout = {place<g4_control>(0, 0), place<adsZone>(754, 0),
                place<g4_penekZone>(g4_control::kStageX, g4_control::kStageY)};
  row.background = "spr_g4_background";
  row.next = rm_menu;
  row.hint = from_glass_to_shape;
  row.gesture = HandGesture::drag;
  return row;
}

}  // namespace hp
