/*
 * Settles a switch's picture and frame; any non-zero `on` picks frame 1.
 */
#include "parental/btnSwitch.h"

namespace hp {

void btnSwitch::show_switch(const char* picture, double on) {
  sprite_index = world().images().sprite(picture);
  btn_auto_align = false;
  image_speed = 0;
  image_index = on != 0 ? 1 : 0;
}

}  // namespace hp
