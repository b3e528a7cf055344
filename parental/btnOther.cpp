/*
 * Opens the address for more apps on a tap and then reports it.
 */
#include "parental/btnOther.h"

#include "core/product_address.h"
#include "services/analytics.h"

namespace hp {

void btnOther::on_create() {
  btn_label::on_create();
  sprite_index = world().images().sprite("spr_btn_other");
  btn_auto_align = false;
  label_slot = 3;  // "other_games"
}

void btnOther::on_user(int n) {
  if (n != kClick) return;
  // Without a connection the tap ends here, so neither the address nor the event is used.
  if (!online_or_say_so()) return;
  Game& g = game<Game>();
  open_product_address(g, "more_apps_url");
  send_event(g, "other", "parent_corner", "action", "btn_other_game");
}

}  // namespace hp
