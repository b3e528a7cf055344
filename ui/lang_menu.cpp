/*
 * Shows the current language's flag and leads to the language screen in two steps: kClick hands
 * the parental question the event to raise, and kConfirmed changes the room.
 */
#include "ui/lang_menu.h"

#include "core/image_cache.h"
#include "core/routines.h"
#include "core/screen_flow.h"
#include "services/analytics.h"

namespace hp {

void lang_menu::on_create() {
  btn::on_create();
  Game& g = game<Game>();
  sprite_index = loadSprite(g, "lang/spr_lang_" + g.g.current_mod + ".png", "spr_lang_menu");
}

void lang_menu::on_press() {
  btn::on_press();
  // Reported on every press that reaches the button, also one the dip ignores.
  send_first_time_event(game<Game>(), "first_action_menu",
                        {"other", "first_session", "main_menu", "first_action", "btn_lang_menu"},
                        {"other", "main_menu", "action", "btn_lang_menu"});
}

void lang_menu::on_user(int n) {
  Game& g = game<Game>();
  // Without the hook a click does nothing, so the question is never skipped.
  if (n == kClick && g.hooks.ask_parent) g.hooks.ask_parent(g, *this, kConfirmed);
  if (n == kConfirmed) room_goto_ext(g, rm_langSel, kFade, true);
}

}  // namespace hp
