/*
 * Puts a dimmed rectangle over the view and turns a press on it into a user event on the entity
 * held in obj. If that entity no longer resolves, the press is swallowed without effect.
 */
#include "input/screen_locker.h"

#include <algorithm>

namespace hp {

void screen_locker::on_create() {
  mtObj::on_create();
  Game& g = game<Game>();
  x = g.g.view_x;
  y = g.g.view_y;
  area_w = g.g.game_width;
  area_h = g.g.game_height;
  // A lower depth wins the press in mtPool::dispatch. With the lowest other entity at -50, the
  // locker goes to -60.
  double lowest = depth;
  for (Entity* e : g.entities())
    if (e != this) lowest = std::min(lowest, e->depth);
  depth = lowest - 10;
  obj = EntityRef{};
  ev = 0;
}

screen_locker* screen_locker::create_for(Game& game, Entity& owner, double ev, double depth) {
  auto* locker = game.create_at_depth<screen_locker>(0, 0, -1);
  // on_create clears obj and ev and picks its own depth, so all three are set after creation.
  locker->obj = owner.ref();
  locker->ev = ev;
  locker->depth = depth;
  return locker;
}

void screen_locker::on_press() {
  if (Entity* target = world().resolve(obj)) target->user_event(static_cast<int>(ev));
}

void screen_locker::on_draw() {
  world().draw().rect(x, y, x + area_w, y + area_h, c_black, 0.6);
}

std::optional<Rect> screen_locker::bbox() const {
  return Rect{x, y, x + area_w, y + area_h};
}

bool screen_locker::point_on(double px, double py, bool) const {
  return bbox()->contains(px, py);
}

void screen_locker::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, ev);
  HP_FIELDS_AS(f, field_ref, obj);
}

}  // namespace hp
