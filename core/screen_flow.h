#pragma once
// Moving between screens. Every change goes through room_goto_ext: with release it passes
// through the intermediate screen rm_free_res (where every cached image is released) and it
// always ends with a transition on the new screen.
#include "core/game.h"

namespace hp {

// Transition modes of room_goto_ext.
inline constexpr double kFade = 0;   // cross-fade, 10 frames (also any unknown mode)
inline constexpr double kPush = 1;   // blurred horizontal push, 25 frames
inline constexpr double kCut = -1;   // no transition

void room_goto_ext(Game& game, RoomId target, double mode, bool release);

// Creates an entity at (x, y) with depth -1; its create handler has run when it returns.
template <class T>
T* create_entity(Game& game, double x, double y) {
  return game.create_at_depth<T>(x, y, -1);
}

// The kit's easing curves: kind 2 eases in and out (0 at 0, 1 at 1); other kinds are linear.
double get_pos_easing_anim(double pos, int kind);

}  // namespace hp
