/*
 * Draws the policy text tinted blue and, at the first press of a hold, sends the event before
 * opening the address; the release re-arms it.
 */
#include "parental/age_input_link.h"

#include "core/product_address.h"
#include "parental/age_gate.h"
#include "runtime/color.h"
#include "services/analytics.h"
#include "ui/text_image.h"

namespace hp {

void age_input_link::on_press() {
  if (held) return;
  held = true;
  Game& g = game<Game>();
  send_event(g, "ads_counter", "age_gate", "policy_link");
  open_product_address(g, "privacy_url");
}

void age_input_link::on_draw() {
  // The picture is drawn unscaled, whatever the entity's own scale; only its alpha is taken over.
  world().draw().sprite(sprite_index, 0, x, y, 1, 1, 0, rgb_to_blend(kAgeGateBlue), image_alpha);
}

void age_input_link::on_destroy() {
  // Its picture is the text image the window made for it.
  release_text_image(game<Game>(), sprite_index);
  mtObj::on_destroy();
}

void age_input_link::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, held);
}

}  // namespace hp
