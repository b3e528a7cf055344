/*
 * Runs the dip as a position from 0.1 to 1; begin() starts one step in, since 0 means idle.
 */
#include "ui/press_dip.h"

#include <algorithm>
#include <cmath>

#include "runtime/entity.h"
#include "runtime/number.h"

namespace hp {

void PressDip::begin(double scale) {
  btn_pos = btn_delta_pos;
  btn_start_scale = scale;
  btn_end_scale = 0.95 * scale;
}

bool PressDip::advance(Entity& e) {
  if (btn_pos == 0) return false;
  btn_pos = std::clamp(btn_pos + btn_delta_pos, 0.0, 1.0);
  // Position 0.2 gives 0.98 of the starting scale, 0.5 the lowest 0.95, and 1 restores it.
  const double s = btn_end_scale + (btn_start_scale - btn_end_scale) * std::fabs(2 * btn_pos - 1);
  e.image_xscale = e.image_yscale = s;
  if (!num_eq(btn_pos, 1)) return false;
  btn_pos = 0;
  return true;
}

void PressDip::describe(nlohmann::json& f) const {
  HP_FIELDS(f, btn_pos, btn_start_scale, btn_end_scale, btn_delta_pos);
}

}  // namespace hp
