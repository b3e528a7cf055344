#pragma once
// What a shape drawer keeps in the shape entity that owns it: the handle of the shape's
// footstep sound and the name of the animation that has just ended (the drawer runs the
// owner's user event kAnimationEnded after writing it).
#include <string>

#include <nlohmann/json.hpp>

#include "runtime/audio.h"
#include "runtime/fields.h"

namespace hp {

class ShapeDrawerOwner {
 public:
  static constexpr int kAnimationEnded = 2;  // user event: the drawer's animation has ended

  virtual ~ShapeDrawerOwner() = default;
  SoundId walk = kNoSound;  // negative: none
  std::string aniName;

  void describe_drawer_owner(nlohmann::json& fields) const { HP_FIELDS(fields, walk, aniName); }
};

}  // namespace hp
