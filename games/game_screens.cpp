#include "games/game_screens.h"

namespace hp {

void register_game_screens(GameScreens& screens) {
  screens.add(training_screen());
  screens.add(fill_truck_screen());
  screens.add(find_color_screen());
  screens.add(fill_boxes_screen());
  screens.add(drink_colors_screen());
}

}  // namespace hp
