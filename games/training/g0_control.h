#pragma once
// The training game's controller: one colour at a time, a paint blot of that colour at the top
// and the five shape characters in that colour in a row below, coming in from left to right,
// each saying its colour and then its shape; then free play and a Next button to the following
// colour. After the eleventh colour the learning sequence goes on to the fill-the-truck game.
#include <vector>

#include "runtime/entity.h"

namespace hp {

class g0_blot;

class g0_control : public Entity {
 public:
  HP_ENTITY(g0_control)

  void on_create() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_draw() override {}
  void describe(nlohmann::json& fields) const override;

  std::vector<double> colors;  // the eleven taught colours in this visit's order
  int col_ind = 0;
  std::vector<double> shapes;  // the five shapes in this colour's order
  EntityRef blot;

 private:
  void set_up_colour();   // user event 0
  void next_character();  // user event 2
  void next_colour();     // user event 3
  void release_screen();
};

}  // namespace hp
