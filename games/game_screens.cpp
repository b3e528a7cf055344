#include "games/game_screens.h"

#include "core/game.h"
#include "core/screen_flow.h"
#include "games/win_end.h"

namespace hp {

void register_game_screens(GameScreens& screens) {
  screens.add(training_screen());
  screens.add(fill_truck_screen());
  screens.add(find_color_screen());
  screens.add(fill_boxes_screen());
  screens.add(drink_colors_screen());
  // The level-complete screen, in the middle of the visible area.
  screens.open_level_complete = [](Game& g) {
    create_entity<win_end>(g, g.g.view_x + g.g.game_width / 2, g.g.view_y + g.g.game_height / 2);
  };
}

}  // namespace hp
