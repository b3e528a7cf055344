#pragma once
// The pointing hand of a hint. It taps in place ("action_0", its starting gesture), or grabs
// ("action_2_0"), travels to where the thing belongs while carrying ("action_2_1") and lets go
// there ("action_2_2"); it removes itself when its gesture is over. Its fingertip is its origin.
// The gesture and the rotation are those of the screen's row in the table of game screens.
#include <optional>

#include "runtime/skeletal_entity.h"

namespace hp {

class hand_helper : public SkeletalEntity {
 public:
  HP_ENTITY(hand_helper)

  static constexpr int kLowerFlag = 3;  // timer: lowers the hint flag

  void on_create() override;
  void on_timer(int n) override;
  void on_step() override;
  void on_animation_end() override;
  void describe(nlohmann::json& fields) const override;

  // Where a drag ends, when the screen's hint is a drag (set by the hint timer from the hook).
  std::optional<Point2> goal;
  bool travelling = false;
};

}  // namespace hp
