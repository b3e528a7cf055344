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

  static constexpr int kSetUpColour = 0;    // user event: the blot and the row of a colour
  static constexpr int kNextCharacter = 2;  // user event: the next character comes in
  static constexpr int kNextColour = 3;     // user event: on to the following colour
  static constexpr int kFirstPause = 0;     // timer: starts the pause before the first colour
  static constexpr int kFirstColour = 1;    // timer: the first colour comes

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
  void set_up_colour();
  void next_character();
  void next_colour();
  void release_screen();
};

}  // namespace hp
