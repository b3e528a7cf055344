/*
 * Draws a framed link and runs its creator's action. A click passes through kConfirmed, so raising
 * that event directly has the same effect; with no action set, nothing happens.
 */
#include "ui/frame_link.h"
#include "ui/text_image.h"

namespace hp {

void frame_link::on_create() {
  btn::on_create();
  text_sprite = kNoImage;
  text_color.reset();
  func_click = nullptr;
}

void frame_link::on_user(int n) {
  if (n == kClick) user_event(kConfirmed);
  if (n == kConfirmed && func_click) func_click(game<Game>());
}

void frame_link::on_draw() {
  ImageStore& images = world().images();
  if (!images.exists(sprite_index)) return;
  Draw& d = world().draw();
  const uint32_t tint = text_color.value_or(0xFFFFFF);
  // With a text image the frame keeps its own colours and only the text is tinted; without one the
  // link's own picture takes the tint.
  if (images.exists(text_sprite)) {
    draw_self();
    d.sprite(text_sprite, 0, x, y, image_xscale, image_yscale, image_angle, tint, image_alpha);
  } else {
    d.sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle, tint,
             image_alpha);
  }
}

void frame_link::on_destroy() {
  // Only a picture made for this link is released; a shared one must stay.
  if (owns_sprite) release_text_image(game<Game>(), sprite_index);
  btn::on_destroy();
}

void frame_link::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS_AS(f, field_image, text_sprite);
  f["text_color"] = text_color ? nlohmann::json(*text_color) : nlohmann::json(nullptr);
  f["func_click"] = static_cast<bool>(func_click) ? nlohmann::json("set") : nlohmann::json(nullptr);
}

}  // namespace hp
