#pragma once
// The age gate screen (rm_age_input): an adult picks a birth year from a scrolling list and
// confirms; the age goes to the ad service and the game goes on to the main menu. There is no
// way out but the confirm button, and the back key does nothing here.
#include <string>

namespace hp {

class Game;

// The screen's creation code: the view, then the window at the centre.
void age_gate_create(Game& game);
// The year of the game's clock now.
int current_year(Game& game);
// The light blue of the gate's link and of the list's buttons (0xRRGGBB).
inline constexpr unsigned kAgeGateBlue = 0x2F8FDB;
// The dark ink of the gate's texts.
inline constexpr unsigned kAgeGateInk = 0x2B2433;

}  // namespace hp
