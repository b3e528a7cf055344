/*
 * On a click, stops when offline, otherwise runs the shared rate action and then reports the
 * press, so an offline tap sends no btn_rate_us event.
 */
#include "parental/rate_it.h"

#include "services/analytics.h"
#include "ui/dialog_actions.h"

namespace hp {

void rate_it::on_create() {
  btn_label::on_create();
  sprite_index = world().images().sprite("spr_btn_rate");
  btn_auto_align = false;
  label_slot = 6;  // "rate_us"
}

void rate_it::on_user(int n) {
  if (n != kClick) return;
  if (!online_or_say_so()) return;
  Game& g = game<Game>();
  run_dialog_action(g, DialogAction::rate_app);
  send_event(g, "other", "parent_corner", "action", "btn_rate_us");
}

}  // namespace hp
