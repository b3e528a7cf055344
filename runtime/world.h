#pragma once
// The world owns everything of a running game: the entities in creation order, the current
// room, the services, the random generator, the image cache and the frame counter. There is no
// process-wide mutable state; several worlds can run one after the other in one process.
//
// One frame, in this order:
//   1. the frame tasks of outside services (add_frame_task), then the queued asynchronous
//      notifications (each to every entity, in creation order)
//   2. input events queued since the last frame are applied
//   3. begin step
//   4. timers: entities in creation order, timers 0 to 11 in each
//   5. step
//   6. motion (speed and heading) and paths, with path-end events
//   7. collisions
//   8. end step
//   9. animation advance, with animation-end events
//  10. draw, by depth: greatest first, equal depths in creation order (a stable sort)
//  11. post-draw, then interface draw (both in window pixels, creation order), then the
//      overlay of outside services (set_overlay)
//  12. present
//  13. a requested room change: room end for all entities, the non-persistent ones destroyed,
//      the new room's layout created and its creation code run, room start for all.
// Each phase works on a snapshot of the entity list: an entity created during a phase takes
// part from the next phase on; a destroyed one takes part in nothing after its destroy handler,
// which runs at once. Destroyed entities are freed after the current phase.
// Invisible entities skip the three draw phases.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/audio.h"
#include "runtime/crash_log.h"
#include "runtime/device.h"
#include "runtime/draw.h"
#include "runtime/entity.h"
#include "runtime/image.h"
#include "runtime/input.h"
#include "runtime/platform.h"
#include "runtime/random.h"
#include "runtime/room.h"
#include "runtime/settings.h"
#include "runtime/skeleton_store.h"
#include "runtime/storage.h"
#include "runtime/trace.h"

namespace hp {

// What a world is made with. The backend, trace and storage are owned by the caller.
struct WorldServices {
  Platform* platform = nullptr;
  Trace* trace = nullptr;
  Storage* storage = nullptr;
  Device::Config device;
  ProductSettings settings;
  std::filesystem::path data_dir;
  bool dev = false;  // the desktop build's development aids (--dev)
  bool seed_fixed = false;
  uint64_t seed = 0;  // --seed
};

// The view: the part of the room shown, and the port (window pixels) it is drawn into.
struct View {
  double x = 0, y = 0, w = 1024, h = 575;
  int port_w = 1024, port_h = 575;
};

class World {
 public:
  explicit World(WorldServices services);
  virtual ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- rooms ----
  RoomId add_room(Room room);
  RoomId room_id(const std::string& name) const;  // kNoRoom when unknown
  const std::string& room_name(RoomId id) const;
  RoomId room() const { return room_; }
  // Starts the first room (frame 0 creates it). Call once before the first frame.
  void start(RoomId first);
  // Requests a change, done after the current frame (the last request wins).
  void room_goto(RoomId target) { pending_room_ = target; }
  RoomId pending_room() const { return pending_room_; }

  // ---- frames ----
  void run_frame();
  int64_t frame() const { return frame_; }            // the frame running, or the last run
  int64_t frames_run() const { return frames_run_; }  // how many frames have run
  bool quitting() const { return quit_ || device_.ending(); }
  void request_quit() { quit_ = true; }

  // ---- entities ----
  // Creates an entity at (x, y) and runs its create handler before returning it.
  template <class T, class... Args>
  T* create(double x, double y, Args&&... args) {
    return create_at_depth<T>(x, y, 0, std::forward<Args>(args)...);
  }
  // As create, with the depth set before the create handler runs (it may change it).
  template <class T, class... Args>
  T* create_at_depth(double x, double y, double depth, Args&&... args) {
    auto e = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = e.get();
    adopt_entity(std::move(e), x, y, depth);
    return raw;
  }
  void destroy(Entity* e);

  template <class T>
  T* get(Handle<T> h) const {
    return static_cast<T*>(resolve(h.ref));
  }
  Entity* resolve(EntityRef r) const;

  // Every living entity of type T (or derived from it), in creation order.
  template <class T>
  std::vector<T*> all() const {
    std::vector<T*> out;
    for (Entity* e : order_)
      if (e->alive())
        if (auto* t = dynamic_cast<T*>(e)) out.push_back(t);
    return out;
  }
  template <class T>
  T* first() const {
    for (Entity* e : order_)
      if (e->alive())
        if (auto* t = dynamic_cast<T*>(e)) return t;
    return nullptr;
  }
  template <class T>
  bool exists() const {
    return first<T>() != nullptr;
  }
  template <class T>
  size_t count() const {
    return all<T>().size();
  }
  // All living entities in creation order.
  std::vector<Entity*> entities() const;
  Entity* find_by_id(int64_t id) const;

  // ---- asynchronous notifications (any thread may post) ----
  void post(nlohmann::json notification);
  // Run at the start of every frame, before the queued notifications are handed out: outside
  // services whose work moves on with the frames (a pack download from a folder) post here, so
  // the game hears them in that same frame.
  void add_frame_task(std::function<void()> task) { frame_tasks_.push_back(std::move(task)); }

  // ---- services ----
  Platform& platform() { return *platform_; }
  Draw& draw() { return draw_; }
  ImageStore& images() { return images_; }
  SkeletonStore& skeletons() { return skeletons_; }
  Audio& audio() { return audio_; }
  Input& input() { return input_; }
  Device& device() { return device_; }
  Storage& storage() { return *storage_; }
  Trace& trace() { return *trace_; }
  CrashLog& crash_log() { return crash_log_; }
  Random& random() { return random_; }
  const ProductSettings& settings() const { return settings_; }
  const std::filesystem::path& data_dir() const { return data_dir_; }
  bool dev() const { return dev_; }
  bool seed_fixed() const { return seed_fixed_; }
  uint64_t fixed_seed() const { return fixed_seed_; }

  // Writes one trace line stamped with the current frame.
  void trace_event(const char* type, nlohmann::json members = nlohmann::json::object());
  // The debug output: printed on standard error (unless quiet) and traced as "debug".
  void debug_line(const std::string& text);
  void set_debug_echo(bool on) { debug_echo_ = on; }

  // ---- view and presentation ----
  View& view() { return view_; }
  const View& view() const { return view_; }
  // Presentation of the screen image: a transition takes it over and gives it back.
  void set_auto_present(bool on) { auto_present_ = on; }
  bool auto_present() const { return auto_present_; }
  // Drawn once a frame after every interface draw, over everything, in window pixels: outside
  // services that show inside the game's window (the desktop's test ads). Its owner clears it
  // before going away.
  void set_overlay(std::function<void(Draw&)> overlay) { overlay_ = std::move(overlay); }
  // Window pixels (as laid out) -> room coordinates, through the centred port and the view.
  void window_to_room(double wx, double wy, double& rx, double& ry) const;
  void room_to_window(double rx, double ry, double& wx, double& wy) const;

  // ---- the state answer ----
  nlohmann::ordered_json state_json() const;
  // The game's globals under their names; the game overrides it.
  virtual nlohmann::json globals_json() const { return nlohmann::json::object(); }

 protected:
  // Called before the room-end events of a change (the game records its screen history).
  virtual void before_room_end(RoomId ending) {}
  // Called after the room's creation code, before the room-start events.
  virtual void after_room_created(RoomId room) {}

 private:
  struct Slot {
    std::unique_ptr<Entity> entity;
    uint32_t generation = 0;
  };
  void adopt_entity(std::unique_ptr<Entity> e, double x, double y, double depth);
  template <class F>
  void for_each_snapshot(F&& f);
  void free_dead();
  void drain_notifications();
  void run_timers();
  void run_motion();
  void run_collisions();
  void run_animation();
  void run_draw();
  void change_room();
  void enter_room(RoomId target);

  Platform* platform_;
  Trace* trace_;
  Storage* storage_;
  Trace null_trace_;
  Storage null_storage_;
  ProductSettings settings_;
  std::filesystem::path data_dir_;
  bool dev_;
  bool seed_fixed_;
  uint64_t fixed_seed_;
  bool debug_echo_ = true;

  int64_t frame_ = -1;
  int64_t frames_run_ = 0;
  bool quit_ = false;

  Device device_;
  ImageStore images_;
  SkeletonStore skeletons_;
  Audio audio_;
  Draw draw_;
  Input input_;
  CrashLog crash_log_;
  Random random_;
  View view_;
  bool auto_present_ = true;
  std::function<void(Draw&)> overlay_;

  std::vector<Room> rooms_;
  RoomId room_ = kNoRoom;
  RoomId pending_room_ = kNoRoom;

  std::vector<Slot> slots_;
  std::vector<uint32_t> free_slots_;
  std::vector<Entity*> order_;  // creation order
  int64_t next_id_ = 1;
  bool has_dead_ = false;

  std::vector<std::function<void()>> frame_tasks_;
  std::mutex notify_mutex_;
  std::vector<nlohmann::json> notifications_;
};

}  // namespace hp
