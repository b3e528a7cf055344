#pragma once
// An entity whose picture is a skeleton: the characters, the pointing hand, the celebration.
// It plays one animation of its skeleton at the rate `image_speed` (1 normal, 0 holds), so the
// world's animation-end event comes at every end of a cycle, repeats included. Its collision box
// is the setup pose's body (the character itself, not its waving limbs) at its placement, or the
// whole setup pose for a skeleton without a body.
#include <optional>
#include <string>

#include "runtime/entity.h"
#include "runtime/skeleton_instance.h"

namespace hp {

class SkeletalEntity : public Entity {
 public:
  // Shows the skeletal sprite NAME of the game's data (kept unchanged, false, when it cannot be
  // loaded; the store logs why once).
  bool set_skeleton(const std::string& name);
  // Shows an instance loaded elsewhere (a file read at run time), named NAME in the state answer.
  void set_skeleton(SkeletonInstance instance, std::string name);
  void clear_skeleton();
  bool has_skeleton() const { return skeleton_.skeleton() != nullptr; }
  const SkeletonInstance& skeleton() const { return skeleton_; }

  // Starts an animation from its first frame; an unknown name stops playing (false).
  bool set_animation(const std::string& name) { return skeleton_.set_animation(name); }
  const std::string& animation() const { return skeleton_.animation(); }
  double anim_frame() const { return skeleton_.frame(); }
  int anim_frames() const { return skeleton_.frame_count(); }

  // A slot's picture held whatever the animation shows (see SkeletonInstance).
  bool override_attachment(const std::string& slot, const std::string& attachment) {
    return skeleton_.override_attachment(slot, attachment);
  }
  void clear_attachment(const std::string& slot) { skeleton_.clear_attachment(slot); }

  // Draws the current pose at the entity's placement with the coloured slots tinted.
  void draw_skeleton(const RoleColours& colours) const;

  void draw_self() override;
  bool advance_animation() override;
  std::optional<AnimationInfo> animation_info() const override;
  std::optional<Rect> bbox() const override;
  // The box of the whole setup pose (cap, arms and feet too) at the entity's placement, in
  // room units; nothing without a skeleton.
  std::optional<Rect> figure_box() const;
  bool point_on(double px, double py, bool exact) const override;
  std::string picture_name() const override;

 private:
  void remember_bounds();
  Rect placed(const Rect& s) const;  // a box of skeleton space around its placed corners

  SkeletonInstance skeleton_;
  std::string skeleton_name_;
  std::optional<Rect> setup_box_;   // in skeleton space
  std::optional<Rect> figure_box_;  // in skeleton space
};

}  // namespace hp
