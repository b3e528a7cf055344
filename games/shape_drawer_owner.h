#pragma once
// What a shape drawer keeps in the shape entity that owns it: the handle of the shape's
// footstep sound and the name of the animation that has just ended (the drawer runs the
// owner's user event kAnimationEnded after writing it).
#include <string>

#include "runtime/audio.h"

namespace hp {

class ShapeDrawerOwner {
 public:
  static constexpr int kAnimationEnded = 2;  // user event: the drawer's animation has ended

  virtual ~ShapeDrawerOwner() = default;
  SoundId walk = kNoSound;  // negative: none
  std::string aniName;
};

}  // namespace hp
