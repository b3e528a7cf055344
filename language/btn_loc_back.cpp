/*
 * Sends both the click and the back key through leave(), which stops a running download before
 * changing rooms.
 */
#include "language/btn_loc_back.h"

#include "core/screen_flow.h"
#include "language/lang_control.h"

namespace hp {

void btn_loc_back::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_btn_back");
  track_back_key = true;
  visible = game<Game>().g.current_mod != "XX";
}

void btn_loc_back::on_user(int n) {
  if (n == kClick) leave();
}

void btn_loc_back::on_back_key() {
  leave();
}

void btn_loc_back::leave() {
  Game& g = game<Game>();
  // Hiding the button does not keep the back key away, since mtPool looks at track_back_key and
  // not at visible; the first run is therefore refused here too.
  if (g.g.current_mod == "XX") return;
  lang_control* control = g.first<lang_control>();
  if (control && control->load && g.packs) g.packs->cancel();
  room_goto_ext(g, rm_menu, kFade, true);
}

}  // namespace hp
