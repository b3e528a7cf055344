/*
 * Gives entities their default drawing, animation, mask tests and path start, and builds values
 * they report in the state answer. Pictures are looked up by id through the world, so world_ has
 * to be set before any lookup; a missing picture gives no box, a failed point test, an empty name
 * or null instead of an error.
 */
#include "runtime/entity.h"

#include "runtime/collision.h"
#include "runtime/world.h"

namespace hp {

void Entity::on_draw() { draw_self(); }

void Entity::draw_self() {
  if (sprite_index == kNoImage) return;
  world_->draw().sprite(sprite_index, image_index, x, y, image_xscale, image_yscale, image_angle,
                        image_blend, image_alpha);
}

std::string Entity::picture_name() const {
  const Image* img = world_->images().get(sprite_index);
  return img ? img->name : std::string();
}

bool Entity::advance_animation() {
  if (sprite_index == kNoImage) return false;
  const int frames = world_->images().frame_count(sprite_index);
  if (frames <= 0) return false;
  image_index += image_speed;
  if (image_index >= frames) {
    // Subtracting keeps the fraction: with 8 frames, 7.5 plus a speed of 1 is 8.5 and wraps to
    // 0.5.
    image_index -= frames;
    return true;
  }
  if (image_index < 0) {
    image_index += frames;
    return true;
  }
  return false;
}

void Entity::destroy() { world_->destroy(this); }

static Placement placement_of(const Entity& e) {
  return Placement{e.x, e.y, e.image_xscale, e.image_yscale, e.image_angle,
                   static_cast<int>(e.image_index)};
}

std::optional<Rect> Entity::bbox() const {
  const Image* img = world_->images().get(mask_image());
  if (!img) return std::nullopt;
  return mask_bbox(*img, placement_of(*this));
}

bool Entity::point_on(double px, double py, bool exact) const {
  const Image* img = world_->images().get(mask_image());
  if (!img) return false;
  return mask_point(*img, placement_of(*this), px, py, exact);
}

void Entity::path_start(std::shared_ptr<const Path> p, double path_speed, bool absolute) {
  // Cleared before the check, so a null or empty path also drops the one in progress.
  path = PathState{};
  if (!p || p->points().empty()) return;
  path.path = std::move(p);
  path.speed = path_speed;
  path.absolute = absolute;
  path.position = 0;
  if (!absolute) {
    // The offset is the gap from the path's first point to the entity: 70 for an entity at 100 and
    // a point at 30. p has been moved from by now, hence path.path.
    path.x_offset = x - path.path->points().front().x;
    path.y_offset = y - path.path->points().front().y;
  } else {
    x = path.path->points().front().x;
    y = path.path->points().front().y;
  }
}

void Entity::path_end() { path = PathState{}; }

}  // namespace hp

namespace hp {

nlohmann::json Entity::field_ref(EntityRef r) const {
  const Entity* e = world_->resolve(r);
  return e ? nlohmann::json(e->id()) : nlohmann::json(nullptr);
}

nlohmann::json Entity::field_image(ImageId img) const {
  const Image* i = world_->images().get(img);
  return i ? nlohmann::json(i->name) : nlohmann::json(nullptr);
}

void Entity::describe_alarms(nlohmann::json& fields, std::initializer_list<int> timers) const {
  // at() throws std::out_of_range for a timer outside 0 to 11, a negative one included.
  for (int n : timers) fields["alarm" + std::to_string(n)] = alarm.at(static_cast<size_t>(n));
}

}  // namespace hp
