#pragma once
// The touchable base: every entity a finger can touch derives from it and carries its touch
// state. The touch dispatcher (mtPool) is the only one who writes these fields.
#include "core/game.h"
#include "runtime/skeletal_entity.h"

namespace hp {

// Touchable characters show skeletons, so the base can carry one; without a skeleton it is a
// plain entity.
class mtObj : public SkeletalEntity {
 public:
  HP_ENTITY(mtObj)
  void describe(nlohmann::json& fields) const override;

  // With mt_reach: where a press that misses the body still finds this character, a small
  // child's tap on its cap, hand or foot. Its whole figure in the setup pose with a margin,
  // at least kMinTouchDp across each way. Nothing without mt_reach or a skeleton.
  std::optional<Rect> reach_box() const;
  static constexpr double kMinTouchDp = 64;
  static constexpr double kReachMarginDp = 8;

  double mt_devId_p = -1;      // the touch point holding the entity since its press
  double mt_globalDevId = -1;  // mt_global: the touch point of the last global press
  double mt_mouse_x = 0, mt_mouse_y = 0;
  double mt_mouse_xprev = 0, mt_mouse_yprev = 0;
  bool mt_enable = true;
  bool mt_prec = false;  // hit test against the exact outline instead of the box
  bool mt_over = false;
  bool mt_global = false;
  bool mt_reach = false;  // a character: presses near its body count too (reach_box)
};

}  // namespace hp
