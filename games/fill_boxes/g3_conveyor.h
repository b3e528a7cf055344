#pragma once
// The moving belt of the fill-the-boxes conveyor: its slats scroll down at the shapes' speed, 3
// units per frame, so the shapes ride on it. It lies over the background picture (whose band,
// rails and hatch it follows however the picture is fitted to the window) and under the boxes.
#include "runtime/entity.h"

namespace hp {

class g3_conveyor : public Entity {
 public:
  HP_ENTITY(g3_conveyor)

  static constexpr double kDepth = 1;         // the background picture is at 2, the boxes at -1
  static constexpr double kSlatSpacing = 40;  // room units between two slats

  void on_create() override;
  void on_step() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  // How far the slats have moved down since the last one entered, 0 to kSlatSpacing.
  double scroll = 0;
};

}  // namespace hp
