#pragma once
// The parental corner's sound switch: a two-frame picture that does not animate (frame 0 off,
// frame 1 on, following the global `sound`). Switching sound off switches music off first,
// exactly as a tap on the music switch would; switching it on leaves music off.
#include "parental/btnSwitch.h"

namespace hp {

class btnSound : public btnSwitch {
 public:
  HP_ENTITY(btnSound)
  void on_create() override;
  void on_user(int n) override;
};

}  // namespace hp
