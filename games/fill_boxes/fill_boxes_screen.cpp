// The fill-the-boxes game's row. Its hint (a drag from the first shape of the first box's colour
// not yet placed to that box) comes with the game's shapes.
#include "games/game_screens.h"

namespace hp {

GameScreen fill_boxes_screen() {
  GameScreen row;
  row.room = rm_g3_fillBoxes;
  row.background = "spr_g3_background";
  row.next = rm_g4_drinkColors;
  row.gesture = HandGesture::drag;
  return row;
}

}  // namespace hp
