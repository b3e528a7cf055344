/*
 * The click hands this button and kConfirmed to the ask_parent hook; the room changes only when
 * that event arrives, and without a hook the click does nothing.
 */
#include "ui/btn_parental.h"

#include "core/routines.h"
#include "core/screen_flow.h"

namespace hp {

void btn_parental::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_btn_parental");
}

void btn_parental::on_user(int n) {
  Game& g = game<Game>();
  if (n == kClick && g.hooks.ask_parent) g.hooks.ask_parent(g, *this, kConfirmed);
  if (n == kConfirmed) room_goto_ext(g, rm_parental, kFade, true);
}

}  // namespace hp
