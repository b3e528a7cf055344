// The drink-the-colours game's row: the last game of the learning sequence, which returns to
// the menu. Its hint (a drag from the jumping glass to the character that wants the juice)
// comes with the game's characters.
#include "ads/adsZone.h"
#include "games/game_screens.h"

namespace hp {

GameScreen drink_colors_screen() {
  GameScreen row;
  row.room = rm_g4_drinkColors;
  row.layout = {place<adsZone>(754, 0)};
  row.background = "spr_g4_background";
  row.next = rm_menu;
  row.gesture = HandGesture::drag;
  return row;
}

}  // namespace hp
