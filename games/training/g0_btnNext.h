#pragma once
// The training game's Next button: it fades in when the five characters are in, and its click
// takes away itself and any pointing hand and moves on to the next colour.
#include "ui/btn.h"

namespace hp {

class g0_btnNext : public btn {
 public:
  HP_ENTITY(g0_btnNext)

  void on_create() override;
  void on_step() override;
  void on_user(int n) override;
};

}  // namespace hp
