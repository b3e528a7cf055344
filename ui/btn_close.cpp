/*
 * Places a close button on its owner's corner and passes the click back as a user event.
 */
#include "ui/btn_close.h"

namespace hp {

void btn_close::on_create() {
  btn::on_create();
  btn_auto_align = false;
  obj = EntityRef{};
  ev = 0;
}

btn_close* btn_close::create_for(Game& game, Entity& owner, double ev, double in_x, double in_y) {
  // The owner's position is taken as the frame's centre: x 512, width 400, scale 1 and in_x 20
  // give 512 + 200 - 20 = 692. Without an image both halves are 0.
  const Image* frame = game.images().get(owner.sprite_index);
  const double half_w = frame ? frame->width * owner.image_xscale / 2 : 0;
  const double half_h = frame ? frame->height * owner.image_yscale / 2 : 0;
  auto* b = game.create_at_depth<btn_close>(owner.x + half_w - in_x, owner.y - half_h + in_y, -1);
  b->sprite_index = game.images().sprite("spr_btn_close");
  b->obj = owner.ref();
  b->ev = ev;
  b->depth = -101;
  return b;
}

void btn_close::on_user(int n) {
  if (n != kClick) return;
  if (Entity* target = world().resolve(obj)) target->user_event(static_cast<int>(ev));
}

void btn_close::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS(f, ev);
  HP_FIELDS_AS(f, field_ref, obj);
}

}  // namespace hp
