#pragma once
// A wall of the find-the-colour game. The top and bottom walls go to 15 % of the visible height
// in from their edge at the screen's start, the side walls stay where the layout put them, and
// none is stretched: the characters walk in the band between them. The layout makes them long
// enough to close the band in any window.
#include <vector>

#include "games/kit/edge_wall.h"

namespace hp {

class g2_wall : public edge_wall {
 public:
  HP_ENTITY(g2_wall)

  static constexpr double kBand = 0.15;

  void on_create() override;
  WallFit fit() const override { return WallFit{WallFit::Band, kBand}; }
};

// The four walls as the screen's layout places them.
std::vector<RoomPlacement> g2_walls();

}  // namespace hp
