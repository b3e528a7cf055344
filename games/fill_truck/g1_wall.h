#pragma once
// An edge wall of the fill-the-truck game: stretched along its whole visible edge at the
// screen's start, so the pieces bounce off the edges of any window.
#include <vector>

#include "games/kit/edge_wall.h"
#include "runtime/room.h"

namespace hp {

class g1_wall : public edge_wall {
 public:
  HP_ENTITY(g1_wall)
  void on_create() override;
  WallFit fit() const override { return WallFit{WallFit::Stretch, 0}; }
};

// The four walls as the screen's layout places them: along the edges of the reference area,
// 40 units thick, so that each knows which edge it guards before it stretches.
std::vector<RoomPlacement> g1_walls();

}  // namespace hp
