/*
 * Moves a pressed entity with its touch, without a jump at the grab.
 */
#include "input/drag.h"

namespace hp {

void drag::on_create() {
  mtObj::on_create();
  dragging = false;
  offset_x = offset_y = 0;
}

void drag::on_press() {
  dragging = true;
  // Grabbed at 90 with x at 100, the offset is 10; a touch at 150 then puts x at 160.
  offset_x = x - mt_mouse_x;
  offset_y = y - mt_mouse_y;
}

void drag::on_step() {
  if (!dragging) return;
  x = mt_mouse_x + offset_x;
  y = mt_mouse_y + offset_y;
}

void drag::on_release_anywhere() {
  dragging = false;
}

void drag::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, dragging, offset_x, offset_y);
}

}  // namespace hp
