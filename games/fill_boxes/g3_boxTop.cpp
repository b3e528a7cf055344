/*
 * Mirrors its box at each end step and keeps no look of its own. The box sets `box` only after
 * creation, so the layer starts transparent; without a box it stays as it was.
 */
#include "games/fill_boxes/g3_boxTop.h"

#include "core/game.h"
#include "games/fill_boxes/g3_box.h"

namespace hp {

void g3_boxTop::on_create() {
  sprite_index = game<Game>().images().sprite("spr_g3_boxTop");
  image_speed = 0;
  image_alpha = 0;
}

void g3_boxTop::on_end_step() {
  const Entity* b = world().resolve(box);
  if (!b) return;
  x = b->x;
  y = b->y + kBelowBox;
  image_blend = b->image_blend;
  image_alpha = b->image_alpha;
  image_xscale = b->image_xscale;
  image_yscale = b->image_yscale;
}

void g3_boxTop::on_draw() {
  draw_tinted_in_two(game<Game>(), *this, x, y);
}

void g3_boxTop::describe(nlohmann::json& f) const {
  HP_FIELDS_AS(f, field_ref, box);
}

}  // namespace hp
