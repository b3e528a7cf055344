#include "ui/btnBack.h"

#include "core/free_res.h"
#include "core/screen_flow.h"

namespace hp {

void btnBack::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_btn_back");
  track_back_key = true;
}

void btnBack::on_user(int n) {
  if (n != kClick) return;
  Game& g = game<Game>();
  btn_frozen = true;
  if (g.screens.open_level_complete) g.screens.open_level_complete(g);
}

namespace {
// A button is in its press dip (its click is on its way), or the screen is already changing:
// the back key then waits, so it never races a click that leads elsewhere.
bool screen_busy(Game& g) {
  if (g.pending_room() != kNoRoom || g.exists<free_res>()) return true;
  for (const btn* b : g.all<btn>())
    if (!b->dip.idle()) return true;
  return false;
}
}  // namespace

void btnBack::on_back_key() {
  if (btn_frozen || screen_busy(game<Game>())) return;
  user_event(kClick);
}

}  // namespace hp
