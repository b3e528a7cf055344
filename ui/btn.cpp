/*
 * A press locks the other buttons and starts the dip, on_step advances it, and its end unlocks
 * them and raises kClick.
 */
#include "ui/btn.h"

#include "audio/sound.h"
#include "core/view_fit.h"

namespace hp {

void btn::enable_all(Game& game, bool on, const btn* except) {
  for (btn* b : game.all<btn>())
    if (b != except) b->mt_enable = on;
}

void btn::on_press() {
  // Frozen from the first press until the dip ends, so a second press cannot restart it.
  if (btn_frozen) return;
  Game& g = game<Game>();
  if (dip.idle()) {
    if (btn_click) snd(g, "fx_button");
    dip.begin(image_xscale);
    btn_frozen = true;
  }
  enable_all(g, false, this);
}

void btn::on_step() {
  if (!dip.advance(*this)) return;
  enable_all(game<Game>(), true);
  // Thawing comes before the click because a handler may freeze the button again, as btnBack does;
  // the reverse order would undo that.
  btn_frozen = false;
  user_event(kClick);
}

void btn::on_room_start() {
  mtObj::on_room_start();
  if (btn_auto_align) align_ui(game<Game>(), *this, static_cast<int>(btn_align_type));
}

void btn::on_destroy() {
  // A button destroyed during its dip must not leave the others locked.
  enable_all(game<Game>(), true);
  mtObj::on_destroy();
}

void btn::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  dip.describe(f);
  HP_FIELDS(f, col, btn_frozen, btn_auto_align, btn_align_type);
  HP_FIELDS_AS(f, field_image, spr);
}

}  // namespace hp
