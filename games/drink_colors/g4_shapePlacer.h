#pragma once
// A placeholder of the drink-the-colours game: while a set is laid out it stands where a shape
// will stand, its collision box the shape's footprint with some room around it (the character's
// whole figure at 1.3 times the shape's scale at its place), so that no two shapes crowd each
// other. The shape takes its place and the placeholder goes. Only the development aids show it.
#include "runtime/entity.h"

namespace hp {

class g4_shapePlacer : public Entity {
 public:
  HP_ENTITY(g4_shapePlacer)
  void on_create() override;
};

}  // namespace hp
