#pragma once
// The fill-the-boxes game's own background entity: it only keeps its depth, under the screen's
// background picture (one less than a menu background's, where there is one). The picture
// itself is drawn by the shared background, and the moving belt by the conveyor.
#include "runtime/entity.h"

namespace hp {

class g3_background : public Entity {
 public:
  HP_ENTITY(g3_background)

  static constexpr double kDepth = 100500;

  void on_create() override;
  void on_draw() override {}
};

}  // namespace hp
