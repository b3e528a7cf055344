#include "games/palette.h"

#include "core/game.h"
#include "core/routines.h"

namespace hp {

void build_palette_tables(Game& game) {
  Globals& g = game.g;
  g.colors = array(0x858585, 0x292929, 0xAE01FF, 0xFFB400, 0x1732FD, 0xFD5AAD, 0xB04C12, 0xFF1A0F,
                   0xFFF113, 0x87EE09, 0xEFF8FF, 0xD6D6D6);
  g.cap_colors = array(0x254BF1, 0x2BCFCB, 0x1FD278, 0xD001C9, 0xEC1A64, 0x33AAE7, 0x8AD41A,
                       0x29E2FE, 0x2C49CF, 0x2C98CF, 0xCD481D, 0xD6D6D6);
  g.color_name = array("grey", "black", "purple", "orange", "blue", "pink", "brown", "red",
                       "yellow", "green", "white", "colorless");
  g.shape_name = array("circle", "pentagon", "rectangle", "square", "triangle");
}

}  // namespace hp
