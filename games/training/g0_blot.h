#pragma once
// The paint blot of the training game: the current colour at the top of the screen. It fades in
// over 25 frames, then lets the characters come; in free play a press says its colour again.
#include "ui/btn.h"

namespace hp {

class g0_blot : public btn {
 public:
  HP_ENTITY(g0_blot)

  void on_create() override;
  void on_press() override;
  void on_step() override;
  void on_user(int n) override;
  void describe(nlohmann::json& fields) const override;

  int color = 0;
  bool busy = true;  // presses are ignored until the characters are in
  EntityRef namsnd;  // the sound entity of its last name line
};

}  // namespace hp
