#include "parental/btnSound.h"

#include "core/saved_state.h"
#include "parental/btnMusic.h"
#include "services/analytics.h"

namespace hp {

void btnSound::on_create() {
  btnSwitch::on_create();
  show_switch("spr_btn_sound", game<Game>().g.sound);
}

void btnSound::on_user(int n) {
  if (n != kClick) return;
  Game& game = this->game<Game>();
  Globals& g = game.g;
  if (g.sound != 0 && g.music != 0) btnMusic::toggle(game);
  set_sound(game, g.sound != 0 ? 0 : 1);
  image_index = g.sound;
  send_event(game, "other", "parent_corner", "action", "btn_sound");
  // Music is off now whichever way sound went, so turning sound on brings no music back.
  menu_music_follow(game, g.sound != 0);
}

}  // namespace hp
