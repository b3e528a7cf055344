#include "games/fill_truck/g1_wall.h"

#include "core/game.h"

namespace hp {

void g1_wall::on_create() {
  edge_wall::on_create();
  // A picture one unit square: the room's layout gives each wall its length and thickness.
  sprite_index = world().images().sprite("spr_g1_wall");
  image_speed = 0;
}

std::vector<RoomPlacement> g1_walls() {
  constexpr double kThick = 40;
  return place_walls<g1_wall>({{512, 0, 1024, kThick},
                               {512, 575, 1024, kThick},
                               {0, 287.5, kThick, 575},
                               {1024, 287.5, kThick, 575}});
}

}  // namespace hp
