/*
 * Plays one hint gesture and then removes the hand. A tap is a single animation; a drag goes from
 * grab to carry to release, where the animation's end starts the journey and the step handler ends
 * it. The goal is assigned by helper after it creates the hand, so it is not read at creation.
 */
#include "games/hand_helper.h"

#include <cmath>

#include "core/game.h"
#include "core/game_screens.h"
#include "core/routines.h"

namespace hp {

namespace {
constexpr int kLowerFlagFrames = 29;  // 0.98 s
constexpr double kTravelSpeed = 20;
constexpr double kArrival = 50;
constexpr double kTravelDepth = -6000;  // above everything but the level-complete screen

bool drags_here(const Game& g) {
  const GameScreen* row = current_game_screen(g);
  return row && row->gesture == HandGesture::drag;
}
}  // namespace

void hand_helper::on_create() {
  Game& g = game<Game>();
  set_skeleton("spr_hand");
  alarm[kLowerFlag] = kLowerFlagFrames;
  if (const GameScreen* row = current_game_screen(g)) image_angle = row->hand_angle;
  set_animation(drags_here(g) ? "action_2_0" : "action_0");
}

void hand_helper::on_timer(int n) {
  if (n == kLowerFlag) game<Game>().g.help = 0;
}

void hand_helper::on_step() {
  if (!travelling || !goal) return;
  // At 20 units a frame the hand cannot leap over a circle 50 in radius; once inside, it is put
  // exactly on the goal.
  if (dist(x, y, goal->x, goal->y) < kArrival) {
    travelling = false;
    speed = 0;
    x = goal->x;
    y = goal->y;
    set_animation("action_2_2");
  }
}

void hand_helper::on_animation_end() {
  const std::string name = animation();
  // "action_2_1" has no branch here: the carry is ended by arrival, not by its animation.
  if (name == "action_2_0") {
    set_animation("action_2_1");
    image_speed = 1;
    if (goal && drags_here(game<Game>())) {
      depth = kTravelDepth;
      travelling = true;
      set_speed_direction(kTravelSpeed, point_direction(x, y, goal->x, goal->y));
    }
  } else if (name == "action_2_2" || name == "action_0") {
    destroy();
  }
}

void hand_helper::describe(nlohmann::json& f) const {
  HP_FIELDS(f, travelling);
  f["goal"] = goal ? nlohmann::json{goal->x, goal->y} : nlohmann::json(nullptr);
}

}  // namespace hp
