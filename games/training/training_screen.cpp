// The training game's row: the hand taps the Next button, turned to point at it from the left;
// before the Next button is there (the characters are still being introduced) there is no hint.
#include "core/game.h"
#include "games/game_screens.h"
#include "games/training/g0_btnNext.h"
#include "games/training/g0_control.h"

namespace hp {

namespace {
std::optional<HintAim> point_at_next(Game& g) {
  const g0_btnNext* next = g.first<g0_btnNext>();
  if (!next) return std::nullopt;
  return HintAim{{next->x, next->y}, std::nullopt};
}
}  // namespace

GameScreen training_screen() {
  GameScreen row;
  row.room = rm_g0_training;
  row.layout = {place<g0_control>(0, 0)};
  row.background = "spr_g0_background";
  row.next = rm_g1_fillTruck;
  row.hint = point_at_next;
  row.gesture = HandGesture::tap;
  row.hand_angle = 270;
  return row;
}

}  // namespace hp
