#pragma once
// The fill-the-truck game's drawer: the same drawer as the find-the-colour game's, under its
// own name (its owner also sets the drawer's alpha).
#include "games/g2_shapeDrawer.h"

namespace hp {

class g1_shapeDrawer : public g2_shapeDrawer {
 public:
  HP_ENTITY(g1_shapeDrawer)
};

}  // namespace hp
