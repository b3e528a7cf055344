#include "games/find_color/g2_wall.h"

#include "core/game.h"

namespace hp {

void g2_wall::on_create() {
  edge_wall::on_create();
  // A picture one unit square: the layout gives each wall its size.
  sprite_index = world().images().sprite("spr_g2_wall");
  image_speed = 0;
}

std::vector<RoomPlacement> g2_walls() {
  // The top and bottom walls are longer than the widest window is wide (1278 units at 20:9);
  // the side walls are taller than the band of the tallest (800 units upright), and stand just
  // outside the x range the characters are laid out in (150 in from the left, 50 from the
  // right).
  constexpr double kThick = 30, kLong = 1600, kTall = 720;
  return place_walls<g2_wall>({{512, 40, kLong, kThick},
                               {512, 535, kLong, kThick},
                               {120, 287.5, kThick, kTall},
                               {1004, 287.5, kThick, kTall}});
}

}  // namespace hp
