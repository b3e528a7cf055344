// The find-the-colour game's row. The target character answers a raised hint flag in its own
// per-frame update by writing its position into target_x, target_y; the hand taps there.
#include "ads/adsZone.h"
#include "core/game.h"
#include "games/game_screens.h"

namespace hp {

namespace {
std::optional<HintAim> point_at_target(Game& g) {
  return HintAim{{g.g.target_x, g.g.target_y}, std::nullopt};
}
}  // namespace

GameScreen find_color_screen() {
  GameScreen row;
  row.room = rm_g2_findColor;
  row.layout = {place<adsZone>(754, 0)};
  row.background = "spr_g2_background";
  row.next = rm_g3_fillBoxes;
  row.hint = point_at_target;
  row.gesture = HandGesture::tap;
  return row;
}

}  // namespace hp
