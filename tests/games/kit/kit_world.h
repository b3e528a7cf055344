#pragma once
// A headless run to try the game kit's pieces in: a quiet screen (the parental corner) with
// nothing of any game on it, and plain test entities of a given size.
#include <gtest/gtest.h>

#include "core/game.h"
#include "input/mtObj.h"
#include "tests/support/scenario.h"

namespace hp::test {

// A plain entity with a solid picture, origin at its centre.
struct kit_block : Entity {
  HP_ENTITY(kit_block)
};

class KitWorld : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(s.launch_on("rm_parental")); }
  Game& game() { return s.game(); }

  template <class T = kit_block>
  T* block(double x, double y, int w, int h) {
    T* e = game().create<T>(x, y);
    e->sprite_index = s.solid_image(w, h);
    return e;
  }

  Scenario s;
};

}  // namespace hp::test
