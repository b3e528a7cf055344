#include "ui/main_menu.h"

#include "core/game.h"
#include "core/screen_flow.h"
#include "core/view_fit.h"
#include "runtime/number.h"
#include "ui/btnGame0.h"
#include "ui/btnGame1.h"
#include "ui/btnGame2.h"
#include "ui/btnGame3.h"
#include "ui/btnGame4.h"

namespace hp {

void main_menu_create(Game& game) {
  if (num_eq(game.g.show_age_window, 1)) {
    game.g.show_age_window = 2;
    game.room_goto(rm_age_input);  // a plain change: no transition, no release
    return;
  }
  // The language and parental buttons join the menu with the screens they open.
  create_entity<btnGame0>(game, 573, 267);
  create_entity<btnGame1>(game, 362, 115);
  create_entity<btnGame2>(game, 362, 430);
  create_entity<btnGame3>(game, 789, 115);
  create_entity<btnGame4>(game, 789, 430);
  setup_view(game);
}

}  // namespace hp
