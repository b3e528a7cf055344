#pragma once
// A character of the find-the-colour game: a shape in one of the set's six colours that walks
// about in the middle band, bouncing off the band's walls and the other characters and turning
// back from the back button and the ad zone. Tapped when its colour is asked, it runs off to the
// left along a smooth curve while the others cheer; tapped when another colour is asked, it
// shakes its head and nobody can be tapped until it has finished. Asked for and left alone for a
// while, it stops and calls for attention under the hint's hand. Its drawer paints it.
#include <memory>
#include <string>

#include "games/kit/wander.h"
#include "games/shape_drawer_owner.h"
#include "input/mtObj.h"

namespace hp {

class g2_shapeDrawer;
class Path;

class g2_shape : public mtObj, public ShapeDrawerOwner, public Bouncer {
 public:
  HP_ENTITY(g2_shape)

  static constexpr double kScale = 0.26;
  static constexpr double kTilt = 20;
  static constexpr double kWalkSpeed = 2;
  static constexpr double kRunOffSpeed = 8;
  static constexpr double kBendX = 152, kBendY = 268;   // where the run-off bends towards
  static constexpr double kGoneX = -150, kGoneY = 268;  // where it ends, off the left edge

  static constexpr int kSetUp = 0;  // user event: creates its drawer, which makes its entrance
  static constexpr int kCheer = 3;  // user event: another one was found: it stops and cheers

  void on_create() override;
  void on_destroy() override;
  void on_step() override;
  void on_end_step() override;
  void on_user(int n) override;
  void on_press() override;
  void on_path_end() override;
  bool listens_to_collision(const Entity& other) const override;
  void on_collision(Entity& other) override;
  void on_draw() override;
  void describe(nlohmann::json& fields) const override;

  // Its drawer starts `animation`.
  void play(const std::string& animation);
  g2_shapeDrawer* drawer_entity() const;

  int color = 0, shape = 0;
  EntityRef drawer;
  double shapeSize = kScale;
  bool busy = true;
  bool target = false;
  bool hit = false;
  bool happy = false;
  bool nono = false;
  bool inspPlay = false;
  int hintCnt = 0;

 private:
  void set_up();
  void animation_ended();
  void cheer();
  void walk_on();
  void run_off();
  void say_no();
};

// The run-off path from (x, y): a smooth curve bending towards (kBendX, kBendY), then on to
// (kGoneX, kGoneY) outside the left edge. From a point already near or past the bend, straight
// to the end.
std::shared_ptr<Path> run_off_path(double x, double y);

}  // namespace hp
