#include "ui/btnBack.h"

#include "core/screen_flow.h"
#include "games/win_end.h"

namespace hp {

void btnBack::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_btn_back");
  track_back_key = true;
}

void btnBack::on_user(int n) {
  if (n != 15) return;
  Game& g = game<Game>();
  btn_frozen = true;
  create_entity<win_end>(g, g.g.view_x + g.g.game_width / 2, g.g.view_y + g.g.game_height / 2);
}

void btnBack::on_back_key() {
  if (!btn_frozen) user_event(15);
}

}  // namespace hp
