/*
 * Fades in a button whose click passes control to g0_control, which builds the next colour or
 * leaves the screen.
 */
#include "games/training/g0_btnNext.h"

#include <algorithm>

#include "games/hand_helper.h"
#include "games/training/g0_control.h"

namespace hp {

namespace {
constexpr double kFadeStep = 0.06;  // in over 17 frames
}

void g0_btnNext::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_g0_btnNext");
  image_alpha = 0;
}

void g0_btnNext::on_step() {
  btn::on_step();
  // Sixteen steps reach 0.96; the seventeenth would make 1.02 and is cut to 1.
  image_alpha = std::min(1.0, image_alpha + kFadeStep);
}

void g0_btnNext::on_user(int n) {
  if (n != kClick) return;
  Game& g = game<Game>();
  // Has to go with each colour: release_screen creates a button and arms the hint only when none
  // exists.
  destroy();
  for (hand_helper* hand : g.all<hand_helper>()) hand->destroy();
  if (g0_control* c = g.first<g0_control>()) c->user_event(g0_control::kNextColour);
}

}  // namespace hp
