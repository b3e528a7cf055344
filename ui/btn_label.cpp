/*
 * Draws a button with its text image on top, and offers derived buttons a network check.
 */
#include "ui/btn_label.h"

#include "ui/dlg.h"

namespace hp {

void btn_label::on_draw() {
  draw_self();
  const auto& texts = game<Game>().g.spr_text;
  // Tested while still a double, before the cast to an index; the default -1 leaves just the
  // button's own picture.
  if (label_slot < 0 || label_slot >= static_cast<double>(texts.size())) return;
  const ImageId label = texts[static_cast<size_t>(label_slot)];
  if (world().images().exists(label))
    world().draw().sprite(label, 0, x, y, image_xscale, image_yscale, 0, col, image_alpha);
}

bool btn_label::online_or_say_so() {
  Game& g = game<Game>();
  if (g.device().network()) return true;
  open_dialog(g, "no_inet");
  return false;
}

void btn_label::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS(f, label_slot);
}

}  // namespace hp
