#pragma once
// The base of every entity type.
//
// Event handlers are virtual functions with empty defaults (the draw handler alone draws the
// entity's own sprite by default, as a runtime entity without a draw handler shows its
// picture). A derived type that extends a handler follows one rule:
//   - create and room start: call the base handler FIRST, then add its own work;
//   - destroy and room end: do its own work, then call the base handler LAST.
// So a base is always set up before, and torn down after, everything derived from it.
//
// Handlers never throw: an error from outside is a value handled where it arrives.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "runtime/fields.h"
#include "runtime/handle.h"
#include "runtime/image.h"
#include "runtime/path.h"

namespace hp {

class World;
class Entity;

inline constexpr int kTimerCount = 12;
inline constexpr int kUserEventCount = 16;

// Declares the type name an entity reports (`state`, the trace): HP_ENTITY(btnGame1)
#define HP_ENTITY(NAME) \
  static constexpr std::string_view kTypeName = #NAME; \
  std::string_view type_name() const override { return kTypeName; }

// What a skeletal entity reports of its animation in the state answer.
struct AnimationInfo {
  std::string name;
  double frame = 0;
  double frames = 0;
};

class Entity {
 public:
  virtual ~Entity() = default;
  virtual std::string_view type_name() const = 0;

  // ---- event handlers ----
  virtual void on_create() {}
  virtual void on_destroy() {}
  virtual void on_begin_step() {}
  virtual void on_timer(int n) {}
  virtual void on_step() {}
  virtual void on_end_step() {}
  virtual void on_draw();
  virtual void on_post_draw() {}
  virtual void on_interface_draw() {}
  virtual void on_user(int n) {}
  virtual void on_room_start() {}
  virtual void on_room_end() {}
  virtual void on_animation_end() {}
  virtual void on_path_end() {}
  // Every frame while this entity's mask overlaps `other`, for the types it listens to
  // (listens_to_collision).
  virtual void on_collision(Entity& other) {}
  virtual void on_press() {}
  virtual void on_release_over() {}
  virtual void on_release_anywhere() {}
  virtual void on_global_press() {}
  virtual void on_back_key() {}
  // An asynchronous notification from an outside service (any JSON value).
  virtual void on_async(const nlohmann::json& data) {}
  virtual void on_key(int key, bool down) {}

  // Performs user event n (0 to 15) at once.
  void user_event(int n) {
    if (n >= 0 && n < kUserEventCount) on_user(n);
  }

  // ---- collision listening ----
  // Which entities this one wants collision events with; none by default.
  virtual bool listens_to_collision(const Entity& other) const { return false; }

  // ---- animation ----
  // Advances the picture's animation by one frame; returns true when a cycle ended. Skeletal
  // entities override it.
  virtual bool advance_animation();
  virtual std::optional<AnimationInfo> animation_info() const { return std::nullopt; }

  // ---- the state answer ----
  // Adds the entity's own fields under the game's names. A derived type calls its base first.
  virtual void describe(nlohmann::json& fields) const {}
  // How fields show an entity (its id, null for none) and a picture (its name, null for none).
  nlohmann::json field_ref(EntityRef r) const;
  template <class T>
  nlohmann::json field_ref(Handle<T> h) const { return field_ref(h.ref); }
  // A list of references as a list of ids (null for each that is gone).
  template <class Refs>
  nlohmann::json field_refs(const Refs& refs) const {
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& r : refs) ids.push_back(field_ref(r));
    return ids;
  }
  nlohmann::json field_image(ImageId img) const;
  // Adds the given timers as "alarm0", "alarm1", ...: describe_alarms(f, {0, 1}).
  void describe_alarms(nlohmann::json& fields, std::initializer_list<int> timers) const;

  // ---- runtime state ----
  World& world() const { return *world_; }
  template <class G>
  G& game() const { return static_cast<G&>(*world_); }
  EntityRef ref() const { return ref_; }
  int64_t id() const { return id_; }
  bool alive() const { return alive_; }
  void destroy();

  // Draws the sprite at this entity's placement (nothing without a sprite); a skeletal entity
  // draws its skeleton.
  virtual void draw_self();
  // The name of the picture the state answer reports ("" for none).
  virtual std::string picture_name() const;
  void set_sprite(ImageId img) { sprite_index = img; }
  // The mask picture (the sprite unless a mask is set).
  ImageId mask_image() const { return mask_index != kNoImage ? mask_index : sprite_index; }
  // The collision box and the point test, from the mask picture at the entity's placement; a
  // type with a touch area of its own (a rectangle, say) overrides both.
  virtual std::optional<Rect> bbox() const;
  virtual bool point_on(double px, double py, bool exact) const;

  void set_speed_direction(double s, double dir) { speed = s; direction = dir; }
  // Starts a path at `path_speed` units per frame; `absolute` false moves it relative to here.
  void path_start(std::shared_ptr<const Path> path, double path_speed, bool absolute);
  void path_end();

  double x = 0, y = 0;
  double xprevious = 0, yprevious = 0;
  double xstart = 0, ystart = 0;
  double depth = 0;
  ImageId sprite_index = kNoImage;
  ImageId mask_index = kNoImage;
  double image_index = 0;
  double image_speed = 1;
  double image_xscale = 1, image_yscale = 1;
  double image_angle = 0;
  double image_alpha = 1;
  uint32_t image_blend = 0xFFFFFF;  // blue-green-red, red in the low byte
  bool visible = true;
  bool persistent = false;
  // Asks for the back key: the game's back-key routing looks at every entity with it set.
  bool track_back_key = false;
  double speed = 0;
  double direction = 0;  // degrees counterclockwise, 0 right, 90 up
  PathState path;
  std::array<double, kTimerCount> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

 private:
  friend class World;
  World* world_ = nullptr;
  EntityRef ref_;
  int64_t id_ = 0;
  bool alive_ = true;
};

template <class T>
Handle<T> handle_of(const T* e) {
  return e ? Handle<T>(e->ref()) : Handle<T>();
}

}  // namespace hp
