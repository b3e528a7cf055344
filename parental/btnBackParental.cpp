/*
 * A tap and the back key end in one click event, which reports the press and then fades to the
 * menu.
 */
#include "parental/btnBackParental.h"

#include "core/screen_flow.h"
#include "services/analytics.h"

namespace hp {

void btnBackParental::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_btn_back");
  track_back_key = true;
}

void btnBackParental::on_user(int n) {
  if (n != kClick) return;
  Game& g = game<Game>();
  btn_frozen = true;
  send_event(g, "other", "parent_corner", "action", "btn_home");
  room_goto_ext(g, rm_menu, kFade, true);
}

void btnBackParental::on_back_key() {
  // The key raises the event directly, so the lock is tested here.
  if (!btn_frozen) user_event(kClick);
}

}  // namespace hp
