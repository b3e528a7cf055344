#include "games/drink_colors/g4_penekZone.h"

#include "core/game.h"

namespace hp {

namespace {
constexpr double kMarkerDepth = -9000;  // over the game's pieces when shown
}

void g4_penekZone::on_create() {
  sprite_index = world().images().sprite("spr_g4_penekZone");
  image_speed = 0;
  depth = kMarkerDepth;
  visible = game<Game>().dev();
}

}  // namespace hp
