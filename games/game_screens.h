#pragma once
// The five game screens' rows of the table of game screens (core/game_screens.h). Each game
// fills its own row in its folder; register_game_screens adds them in the order of the menu's
// game buttons, which is also the order of the learning sequence and of the ad placement's
// banner screens. It also gives the table the way every game screen opens its level-complete
// screen.
#include "core/game_screens.h"
#include "core/rooms.h"

namespace hp {

GameScreen training_screen();      // games/training/training_screen.cpp
GameScreen fill_truck_screen();    // games/fill_truck/fill_truck_screen.cpp
GameScreen find_color_screen();    // games/find_color/find_color_screen.cpp
GameScreen fill_boxes_screen();    // games/fill_boxes/fill_boxes_screen.cpp
GameScreen drink_colors_screen();  // games/drink_colors/drink_colors_screen.cpp

void register_game_screens(GameScreens& screens);

}  // namespace hp
