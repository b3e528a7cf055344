/*
 * Moves one glass through standing, held, flying, sliding home and hopping. `busy` locks the whole
 * row from the moment a glass is picked up, and what unlocks it depends on the drop: after a miss
 * the glass does so itself once it is back home, while a right or refused glass leaves the row
 * locked until the next shape has walked in. One path serves the flight, the slide and the hop, so
 * `jump`, `hit` and `discard` tell its end handler which of them has finished.
 */
#include "games/drink_colors/g4_juice.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/sound.h"
#include "core/routines.h"
#include "core/view_fit.h"
#include "games/drink_colors/g4_control.h"
#include "games/drink_colors/g4_shape.h"
#include "games/hand_helper.h"
#include "games/helper.h"
#include "games/palette.h"

namespace hp {

namespace {
constexpr double kFadeInStep = 0.1;
constexpr double kHeldDepth = -20;
constexpr double kFlySpeed = 10;
constexpr double kHomeSpeed = 30;
constexpr double kHandX = 212;  // the shape's hand, in the character's own units from its centre
constexpr double kHopHeight = 25;
constexpr double kHopSpeed = 40;
// Frame 0 the glass, frame 1 the juice (tinted), frame 2 the rim and highlights.
constexpr double kGlassFrame = 0, kJuiceFrame = 1, kShineFrame = 2;
}  // namespace

void set_glasses_busy(Game& game, bool on) {
  for (g4_juice* j : game.all<g4_juice>()) j->busy = on;
}

void g4_juice::on_create() {
  mtObj::on_create();
  sprite_index = world().images().sprite("spr_g4_juice");
  image_speed = 0;
  image_alpha = 0;
  // Locked until the first shape reaches the stage and frees the row.
  busy = true;
  stand = true;
}

void g4_juice::fill_with(int c) {
  color = c;
  image_blend = palette_blend(game<Game>(), c);
}

void g4_juice::on_step() {
  Game& g = game<Game>();
  // A finger outside the visible area moves no glass. The fading in goes on all the same: a
  // mouse resting outside the window must not keep the row hidden.
  if (show) image_alpha = std::min(1.0, image_alpha + kFadeInStep);
  if (md && !out_of_port(g)) follow_finger(*this, *this, mt_mouse_x, mt_mouse_y);
  if (hit && path.active()) {
    if (const auto* s = dynamic_cast<const g4_shape*>(world().resolve(hitId))) {
      // The glass shrinks from 1 to the shape's size along the path: for 0.44, halfway gives 1 -
      // 0.56 * 0.5 = 0.72. The sign is dropped because it only says which way the shape faces.
      const double to = std::fabs(s->image_xscale);
      image_xscale = image_yscale = 1 + (to - 1) * path.position;
    }
  }
  keep_below_top_band();
}

void g4_juice::keep_below_top_band() {
  Game& g = game<Game>();
  const std::optional<Rect> box = bbox();
  if (!box || g.g.display_h <= 0) return;
  // Density-independent pixels in game units: the display's density over its pixels per unit.
  const double band = kTopBandDp * world().device().density() / (g.g.display_h / g.g.game_height);
  const double top = g.g.view_y + band;
  if (box->top < top) y += top - box->top;
}

void g4_juice::on_user(int n) {
  if (n == kHop) hop();
}

void g4_juice::hop() {
  Game& g = game<Game>();
  // One glass held or moving anywhere in the row calls the hop off.
  for (const g4_juice* j : g.all<g4_juice>())
    if (j->md || j->path.active()) return;
  jump = true;
  auto p = std::make_shared<Path>();
  // Up quickly, down at half the speed, twice.
  for (int i = 0; i < 2; ++i) {
    // The third number is a percentage of kHopSpeed: 20 gives 8 units a frame, 10 gives 4.
    p->add_point(x, y, 20);
    p->add_point(x, y - kHopHeight, 20);
    p->add_point(x, y, 10);
  }
  path_start(p, kHopSpeed, true);
  if (g.exists<helper>()) {
    g.g.help = 1;
    g.g.target_x = x;
    g.g.target_y = y;
  }
}

void g4_juice::on_press() {
  if (md || busy) return;
  Game& g = game<Game>();
  // The hop's path has to end first, or it would go on moving the glass against the finger; with
  // `jump` left set, the slide home would be taken for a hop.
  if (jump) {
    path_end();
    jump = false;
  }
  set_glasses_busy(g, true);
  snd(g, "snd_gc_shape_drag_start", 2, false);
  stand = false;
  grab(*this, *this, mt_mouse_x, mt_mouse_y);
  // Only a slide home puts this depth back; a right glass is destroyed instead.
  prev_d = depth;
  depth = kHeldDepth;
  cancel_hint(g);
}

void g4_juice::on_release_anywhere() {
  if (!md) return;
  Game& g = game<Game>();
  md = false;
  // These may be left over from an earlier refusal, since a refused glass stays in the row.
  hit = false;
  hitId = {};
  discard = false;
  g4_shape* target = nullptr;
  for (g4_shape* s : g.all<g4_shape>())
    if (s->target) {
      target = s;
      break;
    }
  if (target && !target->path.active() && dist(x, y, target->x, target->y) < kReach) {
    hitId = target->ref();
    if (target->color == color)
      hit = true;
    else
      discard = true;
  }
  g4_control* control = g.first<g4_control>();
  if (hit) {
    snd(g, "snd_g4_shape_drink_right", 2, false);
    fly_to(*target);
    set_glasses_busy(g, true);
    if (control) {
      control->alarm[g4_control::kHopWantedGlass] = -1;
      control->wrCount = 0;
    }
    return;
  }
  snd(g, "snd_g4_shape_drink_wrong", 2, false);
  go_home();
  if (discard) {
    if (control) {
      control->wrCount += 1;
      control->alarm[g4_control::kHopWantedGlass] = -1;
    }
    target->user_event(g4_shape::kRefuse);
    set_glasses_busy(g, true);
  } else if (control) {
    control->user_event(g4_control::kRestartHint);
  }
}

void g4_juice::fly_to(const g4_shape& s) {
  auto p = std::make_shared<Path>();
  p->add_point(x, y);
  // The scale is negative when the shape faces left, which moves the hand to its other side: at
  // 0.44 the offset is -93.28, at -0.44 it is +93.28.
  p->add_point(s.x - kHandX * s.image_xscale, s.y);
  path_start(p, kFlySpeed, true);
}

void g4_juice::go_home() {
  // A path of no length would never be travelled: a glass let go right at home is nudged first.
  if (num_eq(x, home_x()) && num_eq(y, home_y())) y += 1;
  auto p = std::make_shared<Path>();
  p->add_point(x, y);
  p->add_point(home_x(), home_y());
  path_start(p, kHomeSpeed, true);
}

void g4_juice::on_path_end() {
  Game& g = game<Game>();
  // A hop ends where it began and never took the lock, so it leaves `busy` and the depth alone.
  if (jump) {
    jump = false;
    if (g4_control* c = g.first<g4_control>()) c->user_event(g4_control::kRestartHint);
    return;
  }
  if (hit) {
    if (auto* s = dynamic_cast<g4_shape*>(world().resolve(hitId)))
      s->user_event(g4_shape::kDrinkUp);
    destroy();
    return;
  }
  if (!discard) set_glasses_busy(g, false);
  stand = true;
  depth = prev_d;
}

void g4_juice::on_draw() {
  Draw& d = world().draw();
  if (stand && !jump)
    d.sprite(world().images().sprite("spr_g4_glassShadow"), 0, x, y + kShadowBelow, image_xscale,
             image_yscale, 0, 0xFFFFFF, image_alpha);
  d.sprite(sprite_index, kGlassFrame, x, y, image_xscale, image_yscale, 0, 0xFFFFFF, image_alpha);
  d.sprite(sprite_index, kJuiceFrame, x, y, image_xscale, image_yscale, 0, image_blend,
           image_alpha);
  d.sprite(sprite_index, kShineFrame, x, y, image_xscale, image_yscale, 0, 0xFFFFFF, image_alpha);
}

void g4_juice::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  describe_hold(f);
  HP_FIELDS(f, color, hit, discard, stand, busy, prev_d, show, jump);
  HP_FIELDS_AS(f, field_ref, hitId);
}

}  // namespace hp
