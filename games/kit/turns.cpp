/*
 * Settles what follows a finished turn: a step of the learning sequence or a possible
 * interstitial. The counters live in the caller and change through references. Both learning_step
 * forms and learning_step_done end in step_when_done, so the limit and the room change are handled
 * in one place.
 */
#include "games/kit/turns.h"

#include <cmath>

#include "ads/mediation.h"
#include "core/game_screens.h"
#include "core/screen_flow.h"
#include "games/win_end.h"
#include "runtime/number.h"

namespace hp {

namespace {
constexpr double kCentreX = 512, kCentreY = 287.5;
}

bool interstitial_ready(Game& game) {
  if (!game.g.ad) return false;
  const mediation* m = game.first<mediation>();
  return m && m->time_inter && m->int_load;
}

win_end* offer_interstitial(Game& game) {
  if (!interstitial_ready(game)) return nullptr;
  auto* w = create_entity<win_end>(game, kCentreX, kCentreY);
  w->inter_only = true;
  return w;
}

win_end* count_turn_and_offer(Game& game, double& count, int every, Counting counting) {
  // Leaves before counting, so the counter stands still while ads are off.
  if (counting == Counting::WhileAdsOn && !game.g.ad) return nullptr;
  count += 1;
  // A spacing of zero or less offers nothing and must be caught before fmod divides by it. With a
  // spacing of 3, counts 3, 6 and 9 pass.
  if (every <= 0 || !num_eq(std::fmod(count, every), 0)) return nullptr;
  return offer_interstitial(game);
}

namespace {
// Falls back to the menu when the current screen has no row.
RoomId next_of_row(Game& game) {
  const GameScreen* row = current_game_screen(game);
  return row ? row->next : rm_menu;
}

Sequence step_when_done(Game& game, double done, int turns, RoomId next) {
  // With 5 turns, 4 done stays and 5 moves on, as does a count already past the limit.
  if (done < turns) return Sequence::Stay;
  room_goto_ext(game, next, kPush, true);
  return Sequence::MovedOn;
}
}  // namespace

Sequence learning_step(Game& game, double& count, int turns, RoomId next) {
  if (!game.g.learn) return Sequence::Off;
  count += 1;
  return step_when_done(game, count, turns, next);
}

Sequence learning_step(Game& game, double& count, int turns) {
  return learning_step(game, count, turns, next_of_row(game));
}

Sequence learning_step_done(Game& game, double done, int turns) {
  if (!game.g.learn) return Sequence::Off;
  return step_when_done(game, done, turns, next_of_row(game));
}

}  // namespace hp
