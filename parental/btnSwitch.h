#pragma once
// A switch of the parental corner: a two-frame picture that never animates, frame 0 off and
// frame 1 on, set from its global when it is made and after every change. The sound and music
// switches derive from it and define the click.
#include "ui/btn.h"

namespace hp {

class btnSwitch : public btn {
 public:
  HP_ENTITY(btnSwitch)

 protected:
  // Shows `picture` at the frame of `on` (0 or 1); the switches stay together in the middle of
  // the page, so they are not moved to the edges.
  void show_switch(const char* picture, double on);
};

}  // namespace hp
