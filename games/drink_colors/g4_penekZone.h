#pragma once
// The stage of the drink-the-colours game: the middle of the scene where the thirsty shape
// stands and asks for its juice. No shape is placed at home there, so the one that asks never
// stands in front of (or behind) one that waits. Its extent is its sprite's rectangle, centred
// on the point the shapes walk to; only the development aids show it.
#include "runtime/entity.h"

namespace hp {

class g4_penekZone : public Entity {
 public:
  HP_ENTITY(g4_penekZone)
  void on_create() override;
};

}  // namespace hp
