#include "core/swap_room.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/image_cache.h"
#include "core/screen_flow.h"
#include "runtime/number.h"

namespace hp {

void swap_room::on_create() {
  persistent = true;  // it belongs to the change and lives on the new screen
}

void swap_room::on_user(int n) {
  if (n == kStart) start();
  if (n == kFinish) finish();
}

void swap_room::start() {
  Game& g = game<Game>();
  // A change made while another transition still runs takes over from it: two transitions
  // would both draw the window and the first to end would hand presentation back too early.
  for (swap_room* other : g.all<swap_room>())
    if (other != this && other->alive()) other->user_event(kFinish);
  if (num_eq(type, kCut)) {
    destroy();
    return;
  }
  // The screen image still holds the last frame that was shown.
  sprite_index = screen_to_sprite(g);
  pos = 0;
  g.set_auto_present(false);
}

void swap_room::finish() {
  Game& g = game<Game>();
  image_delete_safe(g, sprite_index);
  sprite_index = kNoImage;
  destroy();
  g.set_auto_present(true);
}

void swap_room::on_post_draw() {
  Game& g = game<Game>();
  Draw& d = g.draw();
  int ww = 0, wh = 0;
  g.platform().window_size(ww, wh);
  const double dw = g.g.display_w, dh = g.g.display_h;
  const double dx = (ww - dw) / 2, dy = (wh - dh) / 2;
  const Image* capture = g.images().get(sprite_index);

  if (num_eq(type, kPush)) {
    anim_sped = 0.04;
    d.clear(c_black);
    const double e = get_pos_easing_anim(pos, 2);
    blur_lvl = std::sin(e * std::numbers::pi) * 20;
    if (capture && !capture->frames.empty() && capture->frames[0].tex_w > 0)
      pixel_size = 1.0 / capture->frames[0].tex_w;
    d.set_blur(blur_lvl, pixel_size);
    d.set_blend_enabled(false);
    if (capture) d.sprite_stretched(sprite_index, 0, dx - e * dw, dy, dw, dh);
    d.screen_image(dx + dw - e * dw, dy);
    d.set_blend_enabled(true);
    d.reset_blur();
  } else {
    anim_sped = 0.1;
    d.set_blend_enabled(false);
    if (capture) d.sprite_stretched(sprite_index, 0, dx, dy, dw, dh);
    d.set_blend_enabled(true);
    d.screen_image(dx, dy, -1, -1, pos);
  }

  pos = std::clamp(pos + anim_sped, 0.0, 1.0);
  if (num_eq(pos, 1)) user_event(kFinish);
}

void swap_room::describe(nlohmann::json& fields) const {
  HP_FIELDS(fields, pos, type, anim_sped, blur_lvl, pixel_size);
  fields["image"] = field_image(sprite_index);
}

}  // namespace hp
