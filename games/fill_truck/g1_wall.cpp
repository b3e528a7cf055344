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
  struct Placed {
    double x, y, length_x, length_y;
  };
  constexpr double kThick = 40;
  constexpr Placed kWalls[] = {{512, 0, 1024, kThick},
                               {512, 575, 1024, kThick},
                               {0, 287.5, kThick, 575},
                               {1024, 287.5, kThick, 575}};
  std::vector<RoomPlacement> out;
  for (const Placed& p : kWalls) {
    out.push_back(RoomPlacement{[p](World& w, double x, double y) -> Entity* {
                                  auto* wall = w.create<g1_wall>(x, y);
                                  wall->image_xscale = p.length_x;
                                  wall->image_yscale = p.length_y;
                                  return wall;
                                },
                                p.x, p.y});
  }
  return out;
}

}  // namespace hp
