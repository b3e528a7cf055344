#include "games/helper.h"

#include "core/game.h"
#include "core/screen_flow.h"
#include "games/hand_helper.h"
#include "games/training/g0_btnNext.h"

namespace hp {

namespace {
constexpr double kHandDepth = -10;
}

void helper::on_create() {
  game<Game>().g.help = 0;
}

void helper::on_timer(int n) {
  if (n != 0) return;
  game<Game>().g.help = 1;
  alarm[0] = kHintRepeat;
}

void helper::on_step() {
  Game& g = game<Game>();
  if (!g.g.help) return;
  // The other games' hints come with those games; until then their flag is only lowered.
  if (g.room() == rm_g0_training) {
    if (const g0_btnNext* next = g.first<g0_btnNext>()) {
      auto* hand = create_entity<hand_helper>(g, next->x, next->y);
      hand->depth = kHandDepth;
    }
  }
  g.g.help = 0;
}

void arm_hint(Game& game, int frames) {
  if (helper* h = game.first<helper>()) h->arm(frames);
}

void cancel_hint(Game& game) {
  game.g.help = 0;
  for (hand_helper* hand : game.all<hand_helper>()) hand->destroy();
}

}  // namespace hp
