#pragma once
// The dragging base: pressed, it follows its touch point, keeping the offset it was grabbed at.
#include "input/mtObj.h"

namespace hp {

class drag : public mtObj {
 public:
  HP_ENTITY(drag)
  void on_create() override;
  void on_press() override;
  void on_step() override;
  void on_release_anywhere() override;
  void describe(nlohmann::json& fields) const override;

  bool dragging = false;
  double offset_x = 0, offset_y = 0;
};

}  // namespace hp
