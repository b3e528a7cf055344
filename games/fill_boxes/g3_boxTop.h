#pragma once
// The front layer of a fill-the-boxes box: the front wall that hides the lower part of the
// shapes inside it. It follows its box at the end of every frame (position, tint, opacity,
// scale) and draws 38 units below it, in the same two steps as the box.
#include "runtime/entity.h"

namespace hp {

class g3_boxTop : public Entity {
 public:
  HP_ENTITY(g3_boxTop)

  static constexpr double kBelowBox = 38;

  void on_create() override;
  void on_end_step() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  EntityRef box;
};

}  // namespace hp
