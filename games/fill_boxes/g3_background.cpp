/*
 * Settles its depth once, at creation, so a menu background added later changes nothing.
 */
#include "games/fill_boxes/g3_background.h"

#include "runtime/world.h"

namespace hp {

void g3_background::on_create() {
  depth = kDepth;
  for (const Entity* e : world().entities())
    if (e->type_name() == "menuBackground") depth = e->depth - 1;
}

}  // namespace hp
