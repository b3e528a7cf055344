/*
 * Runs the game one frame at a time, passing the living entities through the phases of run_frame
 * and changing rooms at the end. Entities are owned by slots_, addressed by index and generation,
 * and walked in creation order through the raw pointers in order_. Destroying one only marks it;
 * free_dead releases it after the pass that was walking the list. Room requests wait in
 * pending_room_ until enter_room takes them, and notifications wait in a queue guarded by a mutex.
 */
#include "runtime/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "runtime/number.h"

namespace hp {

// Members are built in the order the header declares them, so device_ already exists when random_
// asks it for a seed. Without a trace or storage the world points at its own spare objects, so
// those two pointers are never null; platform_ can be null and is tested before use here.
World::World(WorldServices s)
    : platform_(s.platform),
      trace_(s.trace ? s.trace : &null_trace_),
      storage_(s.storage ? s.storage : &null_storage_),
      settings_(std::move(s.settings)),
      data_dir_(std::move(s.data_dir)),
      dev_(s.dev),
      seed_fixed_(s.seed_fixed),
      fixed_seed_(s.seed),
      device_(s.device, platform_ ? &platform_->system() : nullptr, trace_, &frame_),
      images_(platform_),
      skeletons_(images_, [this](const std::string& m) { debug_line(m); }),
      audio_(platform_ ? &platform_->audio_out() : nullptr, trace_, &frame_),
      draw_(&images_),
      crash_log_(storage_),
      random_(s.seed_fixed ? s.seed : device_.clock_seed()) {
  images_.set_data_dir(data_dir_);
  images_.set_log([this](const std::string& m) { debug_line(m); });
  if (!data_dir_.empty()) {
    for (const std::string& problem : audio_.load_catalogue(data_dir_)) debug_line(problem);
  }
  if (platform_) {
    int w = 0, h = 0;
    platform_->window_size(w, h);
    // A size of zero or less keeps the port's default of 1024 by 575.
    view_.port_w = w > 0 ? w : view_.port_w;
    view_.port_h = h > 0 ? h : view_.port_h;
  }
}

World::~World() {
  // Entities go first: their destructors may still look at services.
  order_.clear();
  slots_.clear();
}

// ---------------------------------------------------------------- rooms

RoomId World::add_room(Room room) {
  // The id is the room's index in rooms_, so rooms must keep their positions once added.
  rooms_.push_back(std::move(room));
  return static_cast<RoomId>(rooms_.size() - 1);
}

RoomId World::room_id(const std::string& name) const {
  for (size_t i = 0; i < rooms_.size(); ++i)
    if (rooms_[i].name == name) return static_cast<RoomId>(i);
  return kNoRoom;
}

const std::string& World::room_name(RoomId id) const {
  // A static empty string gives ids out of range something to refer to after the call returns.
  static const std::string none;
  if (id < 0 || static_cast<size_t>(id) >= rooms_.size()) return none;
  return rooms_[id].name;
}

void World::start(RoomId first) {
  // Nothing is created yet: the first run_frame sees that no room is current and enters this one.
  pending_room_ = first;
}

// ---------------------------------------------------------------- entities

void World::adopt_entity(std::unique_ptr<Entity> e, double x, double y, double depth) {
  uint32_t index;
  if (!free_slots_.empty()) {
    index = free_slots_.back();
    free_slots_.pop_back();
  } else {
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back(Slot{});
  }
  // This reference is not used after on_create starts, since a create handler that makes more
  // entities can grow slots_ and move its elements.
  Slot& slot = slots_[index];
  Entity* raw = e.get();
  raw->world_ = this;
  raw->ref_ = EntityRef{index, slot.generation};
  raw->id_ = next_id_++;
  raw->x = raw->xstart = raw->xprevious = x;
  raw->y = raw->ystart = raw->yprevious = y;
  raw->depth = depth;
  slot.entity = std::move(e);
  order_.push_back(raw);
  // Runs last, so the handler sees its final id, reference and position and can already be found
  // through the world.
  raw->on_create();
}

void World::destroy(Entity* e) {
  if (!e || !e->alive_) return;
  // Cleared before the handler runs, so a second destroy from inside on_destroy returns at once.
  // The object itself stays valid until free_dead.
  e->alive_ = false;
  has_dead_ = true;
  e->on_destroy();
}

Entity* World::resolve(EntityRef r) const {
  if (r.empty() || r.index >= slots_.size()) return nullptr;
  const Slot& slot = slots_[r.index];
  // A reused slot has a higher generation than old references to it: after the entity at {3, 0} is
  // freed, slot 3 has generation 1 and {3, 0} resolves to null.
  if (slot.generation != r.generation || !slot.entity || !slot.entity->alive_) return nullptr;
  return slot.entity.get();
}

std::vector<Entity*> World::entities() const {
  std::vector<Entity*> out;
  out.reserve(order_.size());
  for (Entity* e : order_)
    if (e->alive_) out.push_back(e);
  return out;
}

Entity* World::find_by_id(int64_t id) const {
  for (Entity* e : order_)
    if (e->alive_ && e->id_ == id) return e;
  return nullptr;
}

void World::free_dead() {
  if (!has_dead_) return;
  // Reset before the loop, so an entity destroyed by another's destructor sets it again and is
  // picked up by a later call if this one has passed it. Destructors must not create entities,
  // because order_ is being walked and is then replaced.
  has_dead_ = false;
  std::vector<Entity*> kept;
  kept.reserve(order_.size());
  for (Entity* e : order_) {
    if (e->alive_) {
      kept.push_back(e);
      continue;
    }
    const uint32_t index = e->ref_.index;  // the entity is gone after the reset
    Slot& slot = slots_[index];
    ++slot.generation;
    slot.entity.reset();
    free_slots_.push_back(index);
  }
  order_.swap(kept);
}

template <class F>
void World::for_each_snapshot(F&& f) {
  // A copy, because handlers may append to order_ while the loop runs. Its pointers stay valid
  // since nothing is freed until the loop is over.
  const std::vector<Entity*> snapshot = order_;
  for (Entity* e : snapshot)
    if (e->alive_) f(*e);
  free_dead();
}

// ---------------------------------------------------------------- notifications

void World::post(nlohmann::json notification) {
  std::lock_guard<std::mutex> lock(notify_mutex_);
  notifications_.push_back(std::move(notification));
}

void World::drain_notifications() {
  std::vector<nlohmann::json> batch;
  {
    std::lock_guard<std::mutex> lock(notify_mutex_);
    // Taking the whole batch under the lock lets handlers call post without deadlock; what they
    // post waits for the next frame.
    batch.swap(notifications_);
  }
  // Each notification gets its own pass, so an entity created in answer to one hears the next.
  for (const nlohmann::json& n : batch) for_each_snapshot([&](Entity& e) { e.on_async(n); });
}

// ---------------------------------------------------------------- the frame

void World::run_frame() {
  // frames_run_ grows only at the end, so the first frame is 0 and frame_ keeps its number between
  // frames.
  frame_ = frames_run_;
  if (room_ == kNoRoom && pending_room_ != kNoRoom) enter_room(pending_room_);

  for (const std::function<void()>& task : frame_tasks_) task();
  drain_notifications();
  input_.begin_frame();
  audio_.tick();
  // Taken after the notifications, so a move made by on_async is already part of the previous
  // position.
  for (Entity* e : order_) {
    e->xprevious = e->x;
    e->yprevious = e->y;
  }
  for_each_snapshot([](Entity& e) { e.on_begin_step(); });
  run_timers();
  for_each_snapshot([](Entity& e) { e.on_step(); });
  run_motion();
  run_collisions();
  for_each_snapshot([](Entity& e) { e.on_end_step(); });
  run_animation();
  run_draw();
  // Compared with kNoRoom only, so requesting the current room restarts it.
  if (pending_room_ != kNoRoom) change_room();
  ++frames_run_;
}

void World::run_timers() {
  for_each_snapshot([](Entity& e) {
    for (int n = 0; n < kTimerCount && e.alive(); ++n) {
      // An alarm of 3 becomes 2, then 1, and fires on the third pass; 0 counts as off too.
      if (e.alarm[n] <= 0) continue;  // -1 is off
      e.alarm[n] -= 1;
      if (e.alarm[n] <= 0) {
        // Switched off before the handler, so that on_timer can set the same alarm again.
        e.alarm[n] = -1;
        e.on_timer(n);
      }
    }
  });
}

void World::run_motion() {
  for_each_snapshot([](Entity& e) {
    if (e.speed != 0) {
      const double rad = e.direction * std::numbers::pi / 180.0;
      e.x += e.speed * std::cos(rad);
      // Angles are in degrees and y is subtracted: speed 4 at direction 90 lowers y by 4.
      e.y -= e.speed * std::sin(rad);
    }
    if (e.path.active() && advance_path(e.path, e.x, e.y)) {
      // The old path is ended first, so a path started by on_path_end is kept.
      e.path_end();
      e.on_path_end();
    }
  });
}

void World::run_collisions() {
  const std::vector<Entity*> snapshot = order_;
  for (Entity* a : snapshot) {
    if (!a->alive_) continue;
    std::optional<Rect> box_a;
    bool box_a_known = false;
    for (Entity* b : snapshot) {
      // Pairs are tested in both directions, each entity being told only of those it listens to.
      // Both are checked again each time because a handler may have destroyed either.
      if (a == b || !b->alive_ || !a->alive_ || !a->listens_to_collision(*b)) continue;
      if (!box_a_known) {
        // Worked out once, at the first entity listened to. If a handler moves this entity, the
        // remaining tests still use the old box, while the other's box is always fresh.
        box_a = a->bbox();
        box_a_known = true;
      }
      if (!box_a) break;
      const std::optional<Rect> box_b = b->bbox();
      if (box_b && box_a->overlaps(*box_b)) a->on_collision(*b);
    }
  }
  free_dead();
}

void World::run_animation() {
  for_each_snapshot([](Entity& e) {
    if (e.advance_animation()) e.on_animation_end();
  });
}

void World::run_draw() {
  int ww = view_.port_w, wh = view_.port_h;
  if (platform_) platform_->window_size(ww, wh);
  draw_.begin_frame(view_, ww, wh);
  if (room_ != kNoRoom) draw_.clear(rooms_[room_].background);

  std::vector<Entity*> by_depth;
  by_depth.reserve(order_.size());
  for (Entity* e : order_)
    if (e->alive_ && e->visible) by_depth.push_back(e);
  std::stable_sort(by_depth.begin(), by_depth.end(),
                   [](const Entity* a, const Entity* b) { return a->depth > b->depth; });
  for (Entity* e : by_depth)
    if (e->alive_ && e->visible) e->on_draw();
  free_dead();

  draw_.use_window_layer();
  for_each_snapshot([](Entity& e) {
    if (e.visible) e.on_post_draw();
  });
  for_each_snapshot([](Entity& e) {
    if (e.visible) e.on_interface_draw();
  });
  if (overlay_) overlay_(draw_);
  // Read after all drawing, so a change made by a draw handler counts for this frame.
  draw_.frame().auto_present = auto_present_;
  if (platform_) platform_->present(draw_.frame());
}

void World::change_room() {
  // Kept aside because room-end handlers may call room_goto; enter_room clears such a request, and
  // this target stands.
  const RoomId target = pending_room_;
  trace_event("room_end", {{"room", room_name(room_)}});
  before_room_end(room_);
  for_each_snapshot([](Entity& e) { e.on_room_end(); });
  for_each_snapshot([this](Entity& e) {
    if (!e.persistent) destroy(&e);
  });
  enter_room(target);
}

void World::enter_room(RoomId target) {
  // Cleared before anything is created, so a room_goto from the new room's own creation survives
  // and is carried out at the end of the next run_frame, or of this one for the first room.
  pending_room_ = kNoRoom;
  room_ = target;
  if (target < 0 || static_cast<size_t>(target) >= rooms_.size()) return;
  const Room& room = rooms_[target];
  trace_event("room_start", {{"room", room.name}});
  for (const RoomPlacement& p : room.layout)
    if (p.make) p.make(*this, p.x, p.y);
  if (room.creation_code) room.creation_code(*this);
  after_room_created(target);
  for_each_snapshot([](Entity& e) { e.on_room_start(); });
}

// ---------------------------------------------------------------- services

void World::trace_event(const char* type, nlohmann::json members) {
  if (trace_->enabled()) trace_->write(frame_, type, std::move(members));
}

void World::debug_line(const std::string& text) {
  if (debug_echo_) std::fprintf(stderr, "%s\n", text.c_str());
  trace_event("debug", {{"text", text}});
}

void World::window_to_room(double wx, double wy, double& rx, double& ry) const {
  int ww = view_.port_w, wh = view_.port_h;
  if (platform_) platform_->window_size(ww, wh);
  // The port is centred in the window: with a window 1224 wide and a port of 1024, the margin is
  // 100, so wx 612 is port pixel 512. A view 512 wide halves that to 256 from view_.x.
  const double px = wx - (ww - view_.port_w) / 2.0;
  const double py = wy - (wh - view_.port_h) / 2.0;
  rx = view_.x + px * view_.w / std::max(1, view_.port_w);
  ry = view_.y + py * view_.h / std::max(1, view_.port_h);
}

void World::room_to_window(double rx, double ry, double& wx, double& wy) const {
  int ww = view_.port_w, wh = view_.port_h;
  if (platform_) platform_->window_size(ww, wh);
  // The inverse of window_to_room; the tiny minimum prevents a division by zero for an empty view.
  wx = (rx - view_.x) * view_.port_w / std::max(1e-9, view_.w) + (ww - view_.port_w) / 2.0;
  wy = (ry - view_.y) * view_.port_h / std::max(1e-9, view_.h) + (wh - view_.port_h) / 2.0;
}

// ---------------------------------------------------------------- the state answer

static nlohmann::ordered_json ordered(const nlohmann::json& j) {
  // Normalizing edits in place, hence the copy. Going through text turns the plain JSON into the
  // ordered type.
  nlohmann::json copy = j;
  normalize_numbers(copy);
  return nlohmann::ordered_json::parse(copy.dump());
}

nlohmann::ordered_json World::state_json() const {
  nlohmann::ordered_json out;
  out["ok"] = true;
  out["frame"] = frame_;
  out["room"] =
      room_ == kNoRoom ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(room_name(room_));
  out["globals"] = ordered(globals_json());
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (Entity* e : order_) {
    if (!e->alive_) continue;
    nlohmann::ordered_json j;
    j["id"] = e->id_;
    j["type"] = std::string(e->type_name());
    j["x"] = num_json(e->x);
    j["y"] = num_json(e->y);
    j["depth"] = num_json(e->depth);
    j["visible"] = e->visible;
    j["alpha"] = num_json(e->image_alpha);
    j["xscale"] = num_json(e->image_xscale);
    j["yscale"] = num_json(e->image_yscale);
    if (auto box = e->bbox())
      j["bbox"] = {num_json(box->left), num_json(box->top), num_json(box->right),
                   num_json(box->bottom)};
    else
      j["bbox"] = nullptr;
    const std::string picture = e->picture_name();
    j["sprite"] =
        picture.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(picture);
    if (auto anim = e->animation_info()) {
      j["animation"] = anim->name;
      j["anim_frame"] = num_json(anim->frame);
      j["anim_frames"] = num_json(anim->frames);
    } else {
      // Without an animation the two frame members are left out, not set to null.
      j["animation"] = nullptr;
    }
    nlohmann::json fields = nlohmann::json::object();
    e->describe(fields);
    j["fields"] = ordered(fields);
    list.push_back(std::move(j));
  }
  out["entities"] = std::move(list);
  return out;
}

}  // namespace hp
