#pragma once
// The touch dispatcher: once a frame, before any per-frame update, it hands the five touch
// points and the back key to the entities. The topmost enabled touchable entity under a new
// touch gets the press; held entities follow their point and get their releases; the back key
// goes to the topmost entity that asks for it.
#include <array>

#include "core/game.h"
#include "input/mtObj.h"
#include "runtime/entity.h"
#include "runtime/input.h"

namespace hp {

class mtPool : public Entity {
 public:
  HP_ENTITY(mtPool)
  void on_create() override;
  void on_begin_step() override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  std::array<double, kTouchPoints> mt_pressed_coord_x{}, mt_pressed_coord_y{};
  std::array<bool, kTouchPoints> mt_left_pressed{}, mt_left_released{};
  double scale_diff = 1;

 private:
  void sample_points();
  void route_back_key();
  void dispatch();
  void deliver_global(mtObj& e);
};

}  // namespace hp
