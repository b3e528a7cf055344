/*
 * Turns the idle countdown into a raised flag, and the flag into at most one hand at the end of
 * the frame.
 */
#include "games/helper.h"

#include "core/game.h"
#include "core/game_screens.h"
#include "core/screen_flow.h"
#include "games/hand_helper.h"

namespace hp {

namespace {
constexpr double kHandDepth = -10;
}

void helper::on_create() {
  game<Game>().g.help = 0;
}

void helper::on_timer(int n) {
  if (n != kHint) return;
  game<Game>().g.help = 1;
  alarm[kHint] = kHintRepeat;
}

void helper::on_end_step() {
  Game& g = game<Game>();
  if (!g.g.help) return;
  const GameScreen* row = current_game_screen(g);
  if (row && row->hint) {
    if (const std::optional<HintAim> aim = row->hint(g)) {
      auto* hand = create_entity<hand_helper>(g, aim->at.x, aim->at.y);
      hand->depth = kHandDepth;
      if (aim->to) hand->goal = *aim->to;
    }
  }
  // Lowered even when there was nothing to point at, so one raise is answered once.
  g.g.help = 0;
}

void arm_hint(Game& game, int frames) {
  if (helper* h = game.first<helper>()) h->arm(frames);
}

// The countdown is left running, which is why g2_shape also calls arm_hint on a press.
void cancel_hint(Game& game) {
  game.g.help = 0;
  for (hand_helper* hand : game.all<hand_helper>()) hand->destroy();
}

}  // namespace hp
