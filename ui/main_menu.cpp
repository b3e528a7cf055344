/*
 * Builds the main menu in code: it either leaves for the age screen or creates the buttons, fits
 * the view and reports the visit.
 */
#include "ui/main_menu.h"

#include "core/game.h"
#include "core/screen_flow.h"
#include "core/view_fit.h"
#include "runtime/number.h"
#include "services/analytics.h"
#include "ui/btnGame0.h"
#include "ui/btnGame1.h"
#include "ui/btnGame2.h"
#include "ui/btnGame3.h"
#include "ui/btnGame4.h"
#include "ui/btn_parental.h"
#include "ui/lang_menu.h"

namespace hp {

void main_menu_create(Game& game) {
  Globals& g = game.g;
  if (num_eq(g.show_age_window, 1)) {
    // Set before leaving, so the next entry finds 2 and builds the menu.
    g.show_age_window = 2;
    game.room_goto(rm_age_input);  // a plain change: no transition, no release
    // Returning here means the detour creates no buttons and isn't reported as a menu visit.
    return;
  }
  create_entity<lang_menu>(game, 112, 519);
  create_entity<btn_parental>(game, 70, 68);
  create_entity<btnGame0>(game, 573, 267);
  create_entity<btnGame1>(game, 362, 115);
  create_entity<btnGame2>(game, 362, 430);
  create_entity<btnGame3>(game, 789, 115);
  create_entity<btnGame4>(game, 789, 430);
  setup_view(game);
  send_first_time_event(game, "first_enter_menu", {"other", "first_session", "main_menu", "enter"});
  send_event(game, "other", "main_menu", "enter");
}

}  // namespace hp
