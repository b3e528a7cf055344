/*
 * Draws one numbered answer and, on a click, puts its number into the question and asks the
 * question to check it. The question fills in `num`, `ind` and `question` after creation, so
 * on_create cannot rely on them.
 */
#include "parental/capBtn.h"

#include "core/image_cache.h"
#include "parental/captcha.h"
#include "ui/text_image.h"

namespace hp {

void capBtn::on_create() {
  btn::on_create();
  btn_auto_align = false;
  sprite_index = loadSprite(game<Game>(), "menu/spr_btn_small.png", "spr_btn_captcha");
  image_xscale = image_yscale = 0.8;
}

void capBtn::on_user(int n) {
  if (n != kClick) return;
  if (auto* q = static_cast<captcha*>(world().resolve(question))) {
    q->otvet = num;
    q->user_event(captcha::kCheckAnswer);
  }
}

void capBtn::on_draw() {
  draw_self();
  Game& g = game<Game>();
  const Image* img = g.images().get(sprite_index);
  if (!img) return;
  // Measured once: its number never changes.
  if (text_fit_ < 0) text_fit_ = text_scale_box(g, img->width - 20, img->height - 20, ind);
  // The fit is measured on the unscaled picture, so the button's own scale is applied here.
  draw_text_scaled(g, text_, x, y, ind, text_fit_ * image_xscale, text_fit_ * image_yscale,
                   0xFFFFFF, image_alpha);
}

void capBtn::on_destroy() {
  text_.release(game<Game>());
  btn::on_destroy();
}

void capBtn::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS(f, num, ind);
}

}  // namespace hp
