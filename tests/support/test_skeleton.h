#pragma once
// A small two-layer character skeleton for tests that need a skeletal entity without the game's
// art: a body (role body) under a cap (role cap) and an arm (no role), with short animations
// under the characters' names.
#include <string>

#include "runtime/skeleton_instance.h"

namespace hp::test {

class Scenario;

// Its body covers (-20, -30) to (20, 30) in the setup pose; "Run1" lasts 8 frames, "Idle1" 10,
// "Happy1" 5, and "Appear1" 4.
SkeletonInstance test_character(Scenario& s);

}  // namespace hp::test
