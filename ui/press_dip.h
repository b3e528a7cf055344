#pragma once
// The dip of a pressed button: down to 95% of its scale and back over nine frames, then the
// click. Shared by the full button and the lighter text button.
#include <nlohmann/json.hpp>

namespace hp {

class Entity;

struct PressDip {
  double btn_pos = 0;  // 0 idle, 0.1 to 1 while running
  double btn_start_scale = 0;
  double btn_end_scale = 0;
  double btn_delta_pos = 0.1;

  bool idle() const { return btn_pos == 0; }
  void begin(double scale);
  // One frame of the dip on the entity's scale; true on the frame it completes (the click).
  bool advance(Entity& e);
  void describe(nlohmann::json& fields) const;
};

}  // namespace hp
