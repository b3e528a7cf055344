/*
 * Passes a click on to the window behind the button and draws the label over the button's picture.
 */
#include "parental/age_input_confirm.h"

#include "parental/age_input_window.h"
#include "runtime/color.h"
#include "ui/text_image.h"

namespace hp {

void age_input_confirm::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_age_confirm");
  btn_click = false;
  btn_auto_align = false;
}

void age_input_confirm::on_user(int n) {
  if (n != kClick) return;
  // The window is looked up at each click, so a reference that no longer yields one makes the
  // click do nothing.
  if (auto* w = dynamic_cast<age_input_window*>(world().resolve(window))) w->confirm();
}

void age_input_confirm::on_draw() {
  draw_self();
  // Sharing the button's scale and alpha keeps the label on it while it dips.
  world().draw().sprite(text_image, 0, x, y, image_xscale, image_yscale, 0, c_black, image_alpha);
}

void age_input_confirm::on_destroy() {
  release_text_image(game<Game>(), text_image);
  btn::on_destroy();
}

void age_input_confirm::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS_AS(f, field_ref, window);
  HP_FIELDS_AS(f, field_image, text_image);
}

}  // namespace hp
