/*
 * Sets up the view, places the age window at (512, 287) with depth -1, and takes the current year
 * from the device's clock.
 */
#include "parental/age_gate.h"

#include "core/game.h"
#include "core/screen_flow.h"
#include "core/view_fit.h"
#include "parental/age_input_window.h"
#include "runtime/datetime.h"

namespace hp {

void age_gate_create(Game& game) {
  setup_view(game);
  auto* window = create_entity<age_input_window>(game, 512, 287);
  window->depth = -1;
}

int current_year(Game& game) {
  return civil_from_datetime(game.device().datetime_now()).year;
}

}  // namespace hp
