#include "input/mtPool.h"

#include <cmath>
#include <optional>

#include "core/routines.h"
#include "runtime/number.h"

namespace hp {

void mtPool::on_create() {
  persistent = true;
  Game& g = game<Game>();
  scale_diff = g.device().platform() == PlatformType::Ios ? g.device().ios_scale() : 1;
  sd(g, "Debug: Display scale = " + num_text(scale_diff) + ";");
}

void mtPool::on_begin_step() {
  sample_points();
  route_back_key();
  dispatch();
  game<Game>().input().clear_pointer();
}

void mtPool::sample_points() {
  Game& g = game<Game>();
  const Input& in = g.input();
  const View& v = g.view();
  int ww = 0, wh = 0;
  g.platform().window_size(ww, wh);
  for (int n = 0; n < kTouchPoints; ++n) {
    const TouchPoint& p = in.point(n);
    mt_left_pressed[n] = p.started;
    mt_left_released[n] = p.ended;
    if (num_eq(scale_diff, 1)) {
      mt_pressed_coord_x[n] = p.x;
      mt_pressed_coord_y[n] = p.y;
      continue;
    }
    // The iOS path: from the point on the interface layer (window pixels), through the
    // display's scale factor.
    double ix = 0, iy = 0;
    g.room_to_window(p.x, p.y, ix, iy);
    mt_pressed_coord_x[n] = v.x + ix * scale_diff * (v.w / std::max(1, ww));
    mt_pressed_coord_y[n] = v.y + iy * scale_diff * (v.h / std::max(1, wh));
  }
}

void mtPool::route_back_key() {
  Game& g = game<Game>();
  if (!g.input().key_pressed(Key::Back)) return;
  g.input().clear_key_press(Key::Back);
  Entity* best = nullptr;
  for (Entity* e : g.entities()) {
    if (!e->track_back_key || e->depth >= 99999) continue;
    if (!best || e->depth < best->depth) best = e;
  }
  if (best) best->on_back_key();
}

void mtPool::deliver_global(mtObj& e) {
  for (int n = 0; n < kTouchPoints && e.alive() && e.mt_enable; ++n) {
    if (mt_left_pressed[n]) {
      e.mt_globalDevId = n;
      e.mt_mouse_x = mt_pressed_coord_x[n];
      e.mt_mouse_y = mt_pressed_coord_y[n];
      e.on_global_press();
    }
    if (mt_left_released[n]) {
      e.mt_mouse_x = mt_pressed_coord_x[n];
      e.mt_mouse_y = mt_pressed_coord_y[n];
      e.on_release_anywhere();
    }
    if (num_eq(n, e.mt_globalDevId)) {
      e.mt_mouse_x = mt_pressed_coord_x[n];
      e.mt_mouse_y = mt_pressed_coord_y[n];
    }
  }
}

namespace {

// A press that missed every body but fell within a character's reach: the nearest centre wins.
struct ReachHit {
  mtObj* e = nullptr;
  int point = -1;
  double distance = 0;
  double depth = 0;
};

double centre_distance(const mtObj& e, const Rect& reach, double px, double py) {
  const Rect c = e.bbox().value_or(reach);
  return std::hypot(px - (c.left + c.right) / 2, py - (c.top + c.bottom) / 2);
}

}  // namespace

void mtPool::dispatch() {
  Game& g = game<Game>();
  mtObj* best = nullptr;
  int best_point = -1;
  double best_depth = 4294967296.0;
  ReachHit reach;
  // Creation order; handlers may switch off entities not visited yet, which then get nothing.
  for (mtObj* e : g.all<mtObj>()) {
    if (!e->alive() || !e->mt_enable) continue;
    if (e->mt_global) deliver_global(*e);
    const std::optional<Rect> reach_box = e->reach_box();
    for (int k = 0; k < kTouchPoints && e->alive() && e->mt_enable; ++k) {
      const double px = mt_pressed_coord_x[k], py = mt_pressed_coord_y[k];
      const bool hit = e->point_on(px, py, e->mt_prec);
      if (num_eq(e->mt_devId_p, k)) {
        e->mt_mouse_xprev = e->mt_mouse_x;
        e->mt_mouse_yprev = e->mt_mouse_y;
        e->mt_mouse_x = px;
        e->mt_mouse_y = py;
        e->mt_over = hit;
      }
      if (mt_left_pressed[k] && hit && e->depth < best_depth) {
        best = e;
        best_point = k;
        best_depth = e->depth;
      }
      if (mt_left_pressed[k] && !hit && reach_box && reach_box->contains(px, py)) {
        const double d = centre_distance(*e, *reach_box, px, py);
        if (!reach.e || d < reach.distance) reach = ReachHit{e, k, d, e->depth};
      }
      if (mt_left_released[k] && num_eq(e->mt_devId_p, k)) {
        if (hit) e->on_release_over();
        // A global entity has heard this touch end already, with every other one: one release
        // anywhere per touch end, or a held piece would be dropped twice.
        if (e->alive() && !e->mt_global) e->on_release_anywhere();
        e->mt_over = false;
        e->mt_devId_p = -1;
      }
    }
  }
  // A character's body wins over another's reach; the reach wins only over what lies beneath
  // the character.
  if (reach.e && reach.e->alive() && reach.e->mt_enable &&
      (!best || (!best->mt_reach && reach.depth < best->depth))) {
    best = reach.e;
    best_point = reach.point;
  }
  if (best && best->alive()) {
    best->mt_devId_p = best_point;
    best->mt_mouse_xprev = best->mt_mouse_x;
    best->mt_mouse_yprev = best->mt_mouse_y;
    best->mt_mouse_x = mt_pressed_coord_x[best_point];
    best->mt_mouse_y = mt_pressed_coord_y[best_point];
    best->mt_over = true;
    best->on_press();
  }
}

void mtPool::describe(nlohmann::json& f) const {
  HP_FIELDS(f, mt_pressed_coord_x, mt_pressed_coord_y, mt_left_pressed, mt_left_released,
            scale_diff);
}

}  // namespace hp
