/*
 * Moves a shape between riding, being held, hopping and running off, using flags: `onTransp` while
 * it rides, `md` while held, `back` while it returns, `hit` once a box has accepted it. A press
 * takes it, and letting go calls drop(), which starts one of three paths; on_path_end() reads
 * `hit` and `back` to finish the right one. `tr_y`, its place on the belt, also moves on while it
 * is held, so it can return there.
 */
#include "games/fill_boxes/g3_shape.h"

#include <algorithm>
#include <cmath>

#include "audio/sound.h"
#include "core/game.h"
#include "core/routines.h"
#include "core/view_fit.h"
#include "games/fill_boxes/g3_box.h"
#include "games/helper.h"
#include "games/kit/piece_character.h"

namespace hp {

namespace {
constexpr double kCentreX = 512;
constexpr double kTopRightFrom = 50;  // right of the centre
constexpr double kTopRightDp = 50;    // kept clear below the top edge there
constexpr double kBannerDp = 50;
constexpr double kBelowBanner = 50;
constexpr double kHeldDepth = g3_shape::kDepth - 1;  // over the shapes still riding

bool is_circle(const Game& g, int shape) {
  return shape >= 0 && static_cast<size_t>(shape) < g.g.shape_name.size() &&
         g.g.shape_name[static_cast<size_t>(shape)] == "circle";
}
}  // namespace

void g3_shape::on_create() {
  mtObj::on_create();
  mt_global = true;
  depth = kDepth;
  tr_y = y;
  // The banner band: 50 density-independent pixels in room units.
  const View& v = world().view();
  // With density 2, a view 768 high and a port of 1536, this is 50 * 2 * 768 / 1536 = 50 units.
  b_height = kBannerDp * world().device().density() * v.h / std::max(1, v.port_h);
}

void g3_shape::set_scale(double s) {
  image_xscale = image_yscale = is_circle(game<Game>(), shape) ? s / 2 : s;
}

double g3_shape::grab_radius() {
  const Image* mask = game<Game>().images().get(game<Game>().images().sprite("spr_smask"));
  const double w = mask ? mask->width : 0;
  // The scale is negative when the shape faces left, hence fabs(). A mask 300 wide at scale 0.4
  // gives 60; without a mask the radius is 0.
  return w / 2 * std::fabs(image_xscale);
}

void g3_shape::on_user(int n) {
  if (n == kSetUp) set_up();
}

void g3_shape::set_up() {
  // `shape` and `color` must be set before kSetUp arrives, as put_shape() does.
  paint = setup_character(game<Game>(), *this, shape, color, c_scale, "Idle2");
}

void g3_shape::on_step() {
  Game& g = game<Game>();
  // Returning here also skips the advance of `tr_y` for this frame.
  if (md && !back && out_of_port(g)) return;
  if (md && !back) {
    follow_finger(*this, *this, mt_mouse_x, mt_mouse_y);
    if (g.g.ad) {
      const std::optional<Rect> box = bbox();
      const double h = box ? box->bottom - box->top : 0;
      // With `b_height` 50 and a shape 100 high, its centre stays at least 50 + 50 + 50 = 150
      // units below the view's top.
      y = std::max(y, g.g.view_y + b_height + h / 2 + kBelowBanner);
    }
  }
  tr_y += spd;
  if (onTransp) {
    y = tr_y;
    // Halfway down the view `s` is 0.5, giving 0.272 + 0.168 * 0.5 = 0.356; above the top edge the
    // clamp holds it at 0.272.
    const double s = std::clamp((y - g.g.view_y) / g.g.game_height, 0.0, 1.0);
    set_scale(kRideScaleTop + (kRideScaleBottom - kRideScaleTop) * s);
    if (y > kGoneY) {
      destroy();
      return;
    }
  }
  keep_out_of_top_right();
}

void g3_shape::keep_out_of_top_right() {
  if (x <= kCentreX + kTopRightFrom) return;
  Game& g = game<Game>();
  const std::optional<Rect> box = bbox();
  if (!box) return;
  const double room_per_px = g.g.game_height / std::max(1.0, g.g.display_h);
  const double top = g.g.view_y + kTopRightDp * g.device().density() * room_per_px;
  // Moves the shape down by just the overlap: a top edge at 20 with the limit at 50 adds 30 to
  // `y`.
  if (box->top < top) y += top - box->top;
}

void g3_shape::on_timer(int n) {
  if (n == kTakeAgain) busy = false;
}

void g3_shape::on_global_press() {
  Game& g = game<Game>();
  // `md` stays set during a hop back, so this also blocks presses until that shape has landed.
  for (const g3_shape* s : g.all<g3_shape>())
    if (s->md) return;
  if (busy || placed) return;
  if (std::hypot(mt_mouse_x - x, mt_mouse_y - y) > grab_radius()) return;
  snd(g, "snd_gc_shape_drag_start", 2, false);
  grab(*this, *this, mt_mouse_x, mt_mouse_y);
  onTransp = false;
  depth = kHeldDepth;
  set_scale(c_scale);
  set_animation("Move1");
  g.g.help = 0;
  if (helper* h = g.first<helper>()) h->switch_off();
  cancel_hint(g);
}

void g3_shape::on_release_anywhere() {
  // Only a shape in the finger: one hopping back still counts as held for the others, but a
  // finger lifted meanwhile must not drop it again.
  if (!md || back) return;
  drop();
}

void g3_shape::drop() {
  Game& g = game<Game>();
  hit = false;
  hitId = EntityRef();
  arm_hint(g, kHintRearm);
  g3_box* target = nullptr;
  for (g3_box* b : g.all<g3_box>())
    if (b->open() && b->color == color && std::hypot(b->x - x, b->y - y) < kDropReach) target = b;
  if (target) {
    into_box(*target);
    return;
  }
  snd(g, "snd_gc_shape_drag_fail", 2, false);
  busy = true;
  // Measured to where its place is now. At d = 100 the hop is reckoned as 100 / 50 = 2 frames, so
  // the path aims 3 * 2 = 6 units below `tr_y`.
  const double d = std::hypot(kCentreX - x, tr_y - y);
  auto way = std::make_shared<Path>();
  way->add_point(x, y);
  if (d < kReturnReach) {
    // To where its place will be when it gets there.
    way->add_point(kCentreX, tr_y + spd * d / kReturnSpeed);
    path_start(way, kReturnSpeed, true);
    back = true;
    return;
  }
  const bool left = x < kCentreX;
  way->add_point(left ? x - kRunOff : x + kRunOff, y);
  path_start(way, kRunSpeed, true);
  set_animation("Run1");
  image_speed = kRunAnimation;
  image_xscale = left ? -std::fabs(image_xscale) : std::fabs(image_xscale);
  // Others can be taken at once, while `busy` stays set so that this one cannot be caught as it
  // runs.
  md = false;
  depth = kDepth;
}

void g3_shape::into_box(g3_box& box) {
  Game& g = game<Game>();
  snd(g, "snd_gc_shape_drag_success", 2, false);
  // The box must be open, or free_slot() gives -1, which is no valid index. The slot and `fill`
  // are taken before the hop starts, so a shape dropped meanwhile gets another slot.
  place = box.free_slot();
  box.placed[static_cast<size_t>(place)] = ref();
  box.fill += 1;
  auto way = std::make_shared<Path>();
  way->add_point(x, y);
  way->add_point(box.x + g3_box::pl_x[static_cast<size_t>(place)],
                 box.y + g3_box::pl_y[static_cast<size_t>(place)]);
  path_start(way, kIntoBoxSpeed, true);
  // In a box at -1 the front row gets -1.3 or -1.2 and the back row -1.1: before the box, behind
  // its front layer at -3. It is applied on landing, so the shape hops in over that layer.
  p_s_depth = box.depth + p_depth[static_cast<size_t>(place)];
  placed = true;
  hit = true;
  hitId = box.ref();
  md = false;
}

void g3_shape::on_path_end() {
  Game& g = game<Game>();
  if (hit) {
    depth = p_s_depth;
    set_scale(p_scale[static_cast<size_t>(place)]);
    set_animation("Idle1");
    for (g3_box* b : g.all<g3_box>()) b->user_event(g3_box::kLeave);
  } else if (back) {
    // `busy` lasts until this timer ends, though `md` is cleared now and other shapes can be
    // taken. The path ended at the belt's centre, so riding needs to set only `y` again.
    alarm[kTakeAgain] = kNotAgain;
    onTransp = true;
    back = false;
    md = false;
    depth = kDepth;
    set_animation("Idle2");
  } else {
    destroy();
  }
}

void g3_shape::on_draw() {
  draw_character(game<Game>(), *this, paint);
}

void g3_shape::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  describe_piece_character(f, *this, shape, color);
  describe_hold(f);
  HP_FIELDS(f, tr_y, onTransp, busy, back, placed, place, hit, c_scale, p_scale, p_depth, p_s_depth,
            b_height);
  HP_FIELDS_AS(f, field_ref, hitId);
}

}  // namespace hp
