#pragma once
// A shape character of the fill-the-boxes game. It rides the conveyor down the middle of the
// screen, growing as it comes nearer, and is gone below the bottom edge. Any finger that comes
// down near it takes it (one shape at a time, and none while another is held or hopping back).
// Let go near an open box of its colour, it jumps into the box's next free slot; elsewhere it
// hops back onto its moving place on the conveyor when that is near (and cannot be taken for a
// moment after), or runs off the screen sideways and is lost. It draws itself, recoloured.
#include <array>

#include "games/character.h"
#include "games/kit/finger_drag.h"
#include "input/mtObj.h"

namespace hp {

class g3_box;

class g3_shape : public mtObj, public FingerDrag {
 public:
  HP_ENTITY(g3_shape)

  static constexpr double kDepth = -4;
  static constexpr double spd = 3;             // the conveyor's speed, units per frame
  static constexpr double kGoneY = 880;        // a riding shape below this is removed
  static constexpr double kDropReach = 180;    // from a box of its colour
  static constexpr double kReturnReach = 160;  // from its place on the conveyor
  static constexpr double kReturnSpeed = 50;
  static constexpr double kIntoBoxSpeed = 10;
  static constexpr double kRunOff = 512, kRunSpeed = 20, kRunAnimation = 1.6;
  static constexpr int kNotAgain = 10;  // frames after a return before it can be taken again
  static constexpr double kRideScaleTop = 0.272, kRideScaleBottom = 0.44;

  static constexpr int kSetUp = 0;      // user event: dresses it as its shape and colour
  static constexpr int kTakeAgain = 0;  // timer: back on the conveyor, it can be taken again

  void on_create() override;
  void on_step() override;
  void on_timer(int n) override;
  void on_user(int n) override;
  void on_global_press() override;
  void on_release_anywhere() override;
  void on_path_end() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  // Sets both scales to `s` (half for the circle).
  void set_scale(double s);
  // The distance from its centre within which a press takes it.
  double grab_radius();

  int shape = 0;
  int color = 0;
  double tr_y = 0;
  bool onTransp = true;
  bool busy = false;
  bool back = false;
  bool placed = false;
  int place = -1;
  bool hit = false;
  EntityRef hitId;
  double c_scale = 0.4;
  static constexpr std::array<double, 5> p_scale{0.32, 0.3, 0.32, 0.28, 0.28};
  static constexpr std::array<double, 5> p_depth{-0.3, -0.2, -0.3, -0.1, -0.1};
  double p_s_depth = 0;
  double b_height = 0;
  CharacterPaint paint;

 private:
  void set_up();
  void drop();
  void into_box(g3_box& box);
  void keep_out_of_top_right();
};

}  // namespace hp
