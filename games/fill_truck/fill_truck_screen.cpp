// The fill-the-truck game's row. Its hint (a drag from the first target piece not yet loaded to
// the truck) comes with the game's pieces.
#include "ads/adsZone.h"
#include "games/game_screens.h"

namespace hp {

GameScreen fill_truck_screen() {
  GameScreen row;
  row.room = rm_g1_fillTruck;
  row.layout = {place<adsZone>(754, 0)};
  row.background = "spr_g1_background";
  row.next = rm_g2_findColor;
  row.gesture = HandGesture::drag;
  return row;
}

}  // namespace hp
