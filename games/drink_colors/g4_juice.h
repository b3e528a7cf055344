#pragma once
// A glass of juice of the drink-the-colours game, one of the row of eleven on the counter. It
// fades in when the first shape of a set is on its way, and the child drags it with one finger.
// Let go within reach of the shape that asks (not while it is still walking), it is either the
// colour asked for, and flies to the shape's hand, shrinking to its size, and is drunk; or
// another colour, and the shape refuses it. Either way that is not the right one, and anywhere
// else, it slides back home. When the hint is due the glass of the asked colour hops twice and
// raises the hint, so the hand drags from it to the shape.
//
// It is drawn in three layers of its picture: the glass, the juice tinted with its colour, the
// rim and highlights; with its shadow on the counter while it stands there.
#include "games/kit/finger_drag.h"
#include "input/mtObj.h"

namespace hp {

class g4_shape;

class g4_juice : public mtObj, public FingerDrag {
 public:
  HP_ENTITY(g4_juice)

  static constexpr double kReach = 100;  // a drop this near the shape gives it the glass
  static constexpr double kShadowBelow = 48;
  static constexpr double kTopBandDp = 50;  // kept clear of the top of the visible area

  static constexpr int kHop = 1;  // user event: the hint: it hops, when no glass is on the move

  void on_create() override;
  void on_step() override;
  void on_user(int n) override;
  void on_press() override;
  void on_release_anywhere() override;
  void on_path_end() override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  // Tints the juice with palette colour `c`.
  void fill_with(int c);

  int color = 0;
  bool hit = false;
  EntityRef hitId;
  bool discard = false;
  bool stand = true;
  bool busy = true;
  double prev_d = 0;
  bool show = false;
  bool jump = false;

 private:
  void hop();
  void fly_to(const g4_shape& s);
  void go_home();
  void keep_below_top_band();
  double home_x() const { return xstart; }
  double home_y() const { return ystart; }
};

// Sets or clears `busy` on every glass of the row.
void set_glasses_busy(Game& game, bool on);

}  // namespace hp
