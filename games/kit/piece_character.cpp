/*
 * Carries a piece's pose over to the entity that paints it and reports the piece's look in the
 * state answer.
 */
#include "games/kit/piece_character.h"

namespace hp {

void copy_pose(const Entity& piece, Entity& drawer, PoseCopy what) {
  drawer.x = piece.x;
  drawer.y = piece.y;
  drawer.image_angle = piece.image_angle;
  drawer.image_xscale = piece.image_xscale;
  drawer.image_yscale = piece.image_yscale;
  drawer.depth = piece.depth;
  drawer.image_speed = piece.image_speed;
  // Without this flag the drawer keeps its own alpha, so a fade of the piece does not reach it.
  if (what.alpha) drawer.image_alpha = piece.image_alpha;
}

void describe_piece_character(nlohmann::json& fields, const Entity& piece, int shape, int color) {
  HP_FIELDS(fields, shape, color);
  fields["animation"] = piece.picture_name();
}

}  // namespace hp
