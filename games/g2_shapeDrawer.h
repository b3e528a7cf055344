#pragma once
// The drawer of a wandering shape character: the shape entity keeps position, heading and game
// state and copies its pose into its drawer at the end of every frame; the drawer carries and
// draws the animated character, keeps its own quiet footstep loop going while it walks, and
// tells the owner which animation has just ended.
#include "runtime/skeletal_entity.h"

namespace hp {

class g2_shapeDrawer : public SkeletalEntity {
 public:
  HP_ENTITY(g2_shapeDrawer)

  void on_step() override;
  void on_animation_end() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  EntityRef shape;  // the owning shape entity; none until the owner sets it
  double colr = 1, colg = 1, colb = 1;
  double cap_colr = 1, cap_colg = 1, cap_colb = 1;
};

}  // namespace hp
