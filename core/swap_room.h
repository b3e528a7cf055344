#pragma once
// The transition entity: animates from a capture of the last frame shown to the live picture
// of the new screen (a cross-fade, or a blurred horizontal push), drawing the window itself
// while it runs.
#include "core/game.h"
#include "runtime/entity.h"

namespace hp {

class swap_room : public Entity {
 public:
  HP_ENTITY(swap_room)

  static constexpr int kStart = 0;   // user event: takes the capture and starts the transition
  static constexpr int kFinish = 1;  // user event: ends the transition and goes away
  void on_create() override;
  void on_user(int n) override;
  void on_draw() override {}
  void on_post_draw() override;
  void describe(nlohmann::json& fields) const override;

  double pos = 0;
  double type = 0;
  double anim_sped = 0.1;
  // The horizontal blur's parameters, set each frame of a push.
  double blur_lvl = 0;
  double pixel_size = 0;

 private:
  void start();
  void finish();
};

}  // namespace hp
