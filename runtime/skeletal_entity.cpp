/*
 * Puts a SkeletonInstance behind the Entity interface; drawing, stepping, hit tests and the
 * picture name fall back to Entity while no skeleton is set. Setting a skeleton measures two boxes
 * from its setup pose and keeps them in skeleton space. Each query places them anew, so they
 * follow the entity's position, scale and angle but not the limbs of the running animation.
 */
#include "runtime/skeletal_entity.h"

#include <algorithm>
#include <array>

#include "runtime/world.h"

namespace hp {

bool SkeletalEntity::set_skeleton(const std::string& name) {
  auto instance = world().skeletons().instance(name);
  if (!instance) return false;
  set_skeleton(std::move(*instance), name);
  return true;
}

void SkeletalEntity::set_skeleton(SkeletonInstance instance, std::string name) {
  skeleton_ = std::move(instance);
  skeleton_name_ = std::move(name);
  remember_bounds();
}

void SkeletalEntity::clear_skeleton() {
  skeleton_ = SkeletonInstance();
  skeleton_name_.clear();
  setup_box_.reset();
  figure_box_.reset();
}

// Has to follow every change of skeleton_ to another skeleton, or bbox() would go on answering
// with the previous one's box.
void SkeletalEntity::remember_bounds() {
  figure_box_ = skeleton_.setup_bounds(std::nullopt);
  setup_box_ = skeleton_.setup_bounds(SlotRole::Body);
  if (!setup_box_) setup_box_ = figure_box_;
}

void SkeletalEntity::draw_skeleton(const RoleColours& colours) const {
  if (!has_skeleton()) return;
  skeleton_.draw(world().draw(), x, y, image_xscale, image_yscale, image_angle, image_alpha,
                 colours);
}

void SkeletalEntity::draw_self() {
  if (has_skeleton())
    draw_skeleton({});
  else
    Entity::draw_self();
}

bool SkeletalEntity::advance_animation() {
  if (!has_skeleton()) return Entity::advance_animation();
  return skeleton_.advance(image_speed);
}

std::optional<AnimationInfo> SkeletalEntity::animation_info() const {
  if (!has_skeleton()) return std::nullopt;
  return AnimationInfo{skeleton_.animation(), skeleton_.frame(),
                       static_cast<double>(skeleton_.frame_count())};
}

std::optional<Rect> SkeletalEntity::bbox() const {
  if (!has_skeleton()) return Entity::bbox();
  if (!setup_box_) return std::nullopt;
  return placed(*setup_box_);
}

std::optional<Rect> SkeletalEntity::figure_box() const {
  if (!figure_box_) return std::nullopt;
  return placed(*figure_box_);
}

Rect SkeletalEntity::placed(const Rect& s) const {
  const Affine place = Affine::placement(x, y, image_angle, image_xscale, image_yscale);
  const std::array<Point2, 4> corners = {
      place.apply({s.left, s.top}), place.apply({s.right, s.top}), place.apply({s.right, s.bottom}),
      place.apply({s.left, s.bottom})};
  Rect box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  // Turning or mirroring can make any corner the leftmost or topmost, so all four are compared: at
  // scale 1, a box 10 wide and 4 high turned by 90 degrees comes out 4 wide and 10 high.
  for (const Point2& c : corners) {
    box.left = std::min(box.left, c.x);
    box.top = std::min(box.top, c.y);
    box.right = std::max(box.right, c.x);
    box.bottom = std::max(box.bottom, c.y);
  }
  return box;
}

// With a skeleton `exact` changes nothing: the point is tested against the upright box of bbox().
bool SkeletalEntity::point_on(double px, double py, bool exact) const {
  if (!has_skeleton()) return Entity::point_on(px, py, exact);
  const auto box = bbox();
  return box && box->contains(px, py);
}

std::string SkeletalEntity::picture_name() const {
  return has_skeleton() ? skeleton_name_ : Entity::picture_name();
}

}  // namespace hp
