#pragma once
// The edge walls of a game screen: four per screen, placed by the room's layout roughly where
// they belong (a wall wider than tall above or below the middle, one taller than wide to the
// left or right of it), each fitting itself to the visible area at the screen's start. Pieces
// that wander into a wall bounce off it by its side, `pos`: 0 top, 1 bottom, 2 left, 3 right
// (-1 until the screen starts).
//
// Two fits: Stretch (the fill-the-truck game) stretches a wall along the whole visible edge and
// puts it on that edge; Band (the find-the-colour game) leaves the walls' sizes alone and puts
// the top and bottom ones at a fraction of the visible height in from the edge, so the pieces
// keep to the band between them.
#include <vector>

#include "runtime/entity.h"
#include "runtime/room.h"
#include "runtime/world.h"

namespace hp {

struct Globals;

struct WallFit {
  enum Kind { Stretch, Band } kind = Stretch;
  double band = 0;  // Band: the fraction of the visible height between an edge and its wall
};

inline constexpr int kWallTop = 0, kWallBottom = 1, kWallLeft = 2, kWallRight = 3;

// Fits `wall` to the visible area; returns its side.
int fit_edge_wall(Entity& wall, const Globals& g, const WallFit& fit);

class edge_wall : public Entity {
 public:
  void on_create() override;
  void on_room_start() override;
  void describe(nlohmann::json& fields) const override;

  virtual WallFit fit() const = 0;

  int pos = -1;
};

// A wall as a screen's layout places it, on a picture one unit square: where it stands and its
// size along x and y, so that it knows which side it guards before it fits itself.
struct WallPlacement {
  double x, y, size_x, size_y;
};

// The layout's placements of walls of type Wall.
template <class Wall>
std::vector<RoomPlacement> place_walls(const std::vector<WallPlacement>& walls) {
  std::vector<RoomPlacement> out;
  for (const WallPlacement& p : walls)
    out.push_back(RoomPlacement{[p](World& w, double x, double y) -> Entity* {
                                  auto* wall = w.create<Wall>(x, y);
                                  wall->image_xscale = p.size_x;
                                  wall->image_yscale = p.size_y;
                                  return wall;
                                },
                                p.x, p.y});
  return out;
}

}  // namespace hp
