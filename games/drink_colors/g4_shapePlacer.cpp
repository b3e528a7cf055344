/*
 * Sets up the placeholder once, on creation: a still sprite, visible only when `dev()` holds.
 */
#include "games/drink_colors/g4_shapePlacer.h"

#include "core/game.h"

namespace hp {

void g4_shapePlacer::on_create() {
  sprite_index = world().images().sprite("spr_g4_shapePlacer");
  image_speed = 0;
  visible = game<Game>().dev();
}

}  // namespace hp
