#pragma once
// The character of a game piece that a shape drawer paints. The piece keeps position, heading,
// collision and game state; its drawer carries the animated character and draws it. Set-up:
// the drawer is created at the piece, the piece takes its shape's character sprite (its
// collision box is the character's body at its scale), both take the game's scale (half for the
// circle), and the drawer takes the body and cap colours and starts the first animation. At the
// end of every frame the piece copies its pose into the drawer, after the facing rule of
// wandering characters (mirrored when walking left, leaning at most `tilt` degrees).
#include <string>

#include "core/game.h"
#include "core/screen_flow.h"
#include "games/character.h"
#include "games/palette.h"
#include "runtime/skeletal_entity.h"

namespace hp {

struct PieceLook {
  int shape = 0, color = 0;
  double scale = 0;  // the game's scale s; the circle takes s / 2
  std::string animation;
};

// Creates and sets up the drawer of `piece` and gives it `piece` as its owner.
template <class Drawer>
Drawer* set_up_piece_character(Game& game, SkeletalEntity& piece, const PieceLook& look) {
  auto* drawer = create_entity<Drawer>(game, piece.x, piece.y);
  const std::string sprite = character_sprite(game, look.shape);
  piece.set_skeleton(sprite);
  const CharacterPaint paint =
      setup_character(game, *drawer, look.shape, look.color, look.scale, look.animation);
  piece.image_xscale = drawer->image_xscale;
  piece.image_yscale = drawer->image_yscale;
  drawer->colr = paint.body.r;
  drawer->colg = paint.body.g;
  drawer->colb = paint.body.b;
  drawer->cap_colr = paint.cap.r;
  drawer->cap_colg = paint.cap.g;
  drawer->cap_colb = paint.cap.b;
  drawer->shape = piece.ref();
  return drawer;
}

struct PoseCopy {
  bool alpha = false;  // the fill-the-truck pieces fade, so their drawers take the alpha too
};

// Adds what every piece character shows in the state answer: `shape`, `color` and `animation`
// (the animation playing).
void describe_piece_character(nlohmann::json& fields, const Entity& piece, int shape, int color);

// Copies the piece's pose into its drawer: position, rotation, scales, depth, playback rate.
void copy_pose(const Entity& piece, Entity& drawer, PoseCopy what);

}  // namespace hp
