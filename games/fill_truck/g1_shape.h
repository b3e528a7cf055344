#pragma once
// A piece of the fill-the-truck game: a shape character that walks about, bounces off the edges,
// the truck, the back button, the ad zone and the other pieces, and can be dragged with one
// finger. Dropped on the truck in the truck's colour it travels into the next load place, cheers
// twice and rests there riding along; dropped on the truck in another colour, or into a crowd of
// two or more, it walks back to where the finger picked it up. Its drawer paints the character;
// under the development aids the piece itself draws its collision box and crowd bookkeeping.
#include "games/kit/finger_drag.h"
#include "games/kit/wander.h"
#include "games/shape_drawer_owner.h"
#include "input/mtObj.h"
#include "ui/text_cache.h"

namespace hp {

class g1_shapeDrawer;
class g1_truck;

class g1_shape : public mtObj,
                 public FingerDrag,
                 public ShapeDrawerOwner,
                 public Bouncer,
                 public Crowd {
 public:
  HP_ENTITY(g1_shape)

  static constexpr double kNormScale = 0.26;

  static constexpr int kSetUp = 0;  // user event: creates its drawer, which makes its entrance

  void on_create() override;
  void on_destroy() override;
  void on_step() override;
  void on_end_step() override;
  void on_user(int n) override;
  void on_press() override;
  void on_release_anywhere() override;
  void on_path_end() override;
  bool listens_to_collision(const Entity& other) const override;
  void on_collision(Entity& other) override;
  void on_draw() override;
  void on_post_draw() override;
  void describe(nlohmann::json& fields) const override;

  // Walks along a straight line to (x, y) at `speed` units per frame, facing that way.
  void walk_to(double to_x, double to_y, double speed);
  // Its drawer starts `animation`.
  void play(const std::string& animation);
  g1_shapeDrawer* drawer_entity() const;

  int color = 0, shape = 0;
  EntityRef drawer;
  double normScale = kNormScale;
  bool busy = true;
  bool hit = false;
  bool p_placed = false;
  bool placed = false;
  double tx = 0, ty = 0;
  int p_depth = 0;
  bool moveBack = false;
  int happyCnt = 0;
  bool fade = false;
  bool target = false;
  int hintCnt = 0;

 private:
  void set_up();
  void animation_ended();
  void drop();
  void send_into_truck(g1_truck& t);
  void bounce_off_piece_rule(g1_shape& other);
  void bounce_off_truck();
  void push_off(double dx, double dy, double heading);

  TextCache labels_;  // the overlay's texts, only under the development aids
};

}  // namespace hp
