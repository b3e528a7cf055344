/*
 * Flips the music setting for every switch on screen and brings the menu music into line.
 */
#include "parental/btnMusic.h"

#include "audio/sound.h"
#include "core/saved_state.h"
#include "services/analytics.h"

namespace hp {

void btnMusic::on_create() {
  btnSwitch::on_create();
  show_switch("spr_btn_music", game<Game>().g.music);
}

void btnMusic::on_user(int n) {
  if (n == kClick) toggle(game<Game>());
}

void btnMusic::toggle(Game& game) {
  Globals& g = game.g;
  if (g.sound == 0) return;
  set_music(game, g.music != 0 ? 0 : 1);
  // The method is static and may be run from elsewhere, so it updates all the switches instead of
  // one.
  for (btnMusic* b : game.all<btnMusic>()) b->image_index = g.music;
  send_event(game, "other", "parent_corner", "action", "music");
  // Comes after the setting is changed, because playback is refused while music is off.
  menu_music_follow(game, g.music != 0);
}

void menu_music_follow(Game& game, bool on) {
  if (!on) {
    game.audio().stop_asset(kMenuMusic);
  } else if (!game.audio().asset_playing(kMenuMusic)) {
    snd(game, kMenuMusic, 1, true);
  }
}

}  // namespace hp
