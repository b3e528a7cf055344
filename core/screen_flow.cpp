/*
 * Starts a screen change, either at once or through a free_res entity that carries the target and
 * mode, and computes the easing swap_room uses for its push.
 */
#include "core/screen_flow.h"

#include <algorithm>

#include "core/free_res.h"
#include "core/image_cache.h"
#include "core/swap_room.h"

namespace hp {

void room_goto_ext(Game& game, RoomId target, double mode, bool release) {
  game.g.room_next_ = target;
  if (release && game.room() != rm_free_res) {
    free_res* fr = create_entity<free_res>(game, 1, 1);
    fr->rmm = target;
    fr->type = mode;
    return;
  }
  if (release) FreeRes(game);
  game.room_goto(target);
  swap_room* sw = create_entity<swap_room>(game, 0, 0);
  // Set before kStart, whose handler reads the type to tell a cut from a drawn transition.
  sw->type = mode;
  sw->user_event(swap_room::kStart);
}

double get_pos_easing_anim(double pos, int kind) {
  const double p = std::clamp(pos, 0.0, 1.0);
  if (kind != 2) return p;
  // Cubic ease in and out: slow start, quick middle, gentle arrival.
  if (p < 0.5) return 4 * p * p * p;
  const double q = -2 * p + 2;
  return 1 - q * q * q / 2;
}

}  // namespace hp
