/*
 * Draws spr_text with the entity's scale and angle, tinted by col, in place of its own sprite; a
 * missing image draws nothing.
 */
#include "ui/dlg_text.h"

namespace hp {

void dlg_text::on_create() {
  mtObj::on_create();
  depth = -102;
}

void dlg_text::on_draw() {
  if (!world().images().exists(spr_text)) return;
  world().draw().sprite(spr_text, 0, x, y, image_xscale, image_yscale, image_angle, col,
                        image_alpha);
}

void dlg_text::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, ind, col);
  HP_FIELDS_AS(f, field_image, spr_text);
}

}  // namespace hp
