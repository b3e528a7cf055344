#pragma once
// A playing skeleton: a shared Skeleton, its atlas picture, the animation it plays and where
// in it it is. An instance plays one animation at a time and repeats it until another is set;
// advance() says when a cycle ended, which the owning entity turns into its animation-end event.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/color.h"
#include "runtime/image.h"
#include "runtime/skeleton.h"

namespace hp {

class Draw;

// The tints of the coloured slots, as blend values (blue-green-red); none-role slots are
// drawn untinted.
struct RoleColours {
  uint32_t body = c_white, cap = c_white, juice = c_white;
  uint32_t of(SlotRole role) const;
};

// One slot as it is drawn: its quad in drawing coordinates with atlas pixels, and its colour.
struct DrawnSlot {
  int slot = 0;
  std::array<QuadCorner, 4> corners;
  uint32_t blend = c_white;
  double alpha = 1;
};

class SkeletonInstance {
 public:
  SkeletonInstance() = default;
  SkeletonInstance(std::shared_ptr<const Skeleton> skeleton, ImageId atlas);

  // Loads a skeleton file and its atlas (which lies next to it). A relative `file` is a file of
  // the game's data; an absolute one may lie anywhere (content loaded at run time). Nothing,
  // with a message in `error`, when either cannot be loaded.
  static std::optional<SkeletonInstance> load(ImageStore& images, const std::filesystem::path& file,
                                              std::string& error);

  const Skeleton* skeleton() const { return skeleton_.get(); }
  ImageId atlas() const { return atlas_; }

  // Starts `name` at frame 0 (even when it is the one playing). An unknown name stops
  // playing and gives false.
  bool set_animation(const std::string& name);
  const std::string& animation() const { return animation_; }  // "" when none
  // Moves `rate` frames on (the playback-rate factor; negative plays backwards). True when a
  // cycle ended on the way, the frame then wrapping into the cycle again.
  bool advance(double rate = 1);
  double frame() const { return frame_; }
  int frame_count() const;  // the playing animation's length, 0 when none

  // Shows `attachment` in the slot named `slot` whatever the animation's keys say (a speaking
  // mouth), until cleared; an unknown slot is ignored (false).
  bool override_attachment(const std::string& slot, const std::string& attachment);
  void clear_attachment(const std::string& slot);
  // The attachment a slot shows now, overrides included ("" when none or unknown).
  std::string attachment_of(const std::string& slot) const;

  // The current pose in skeleton space, overrides applied.
  Pose pose() const;
  // Every shown slot of the current pose placed at (x, y), scaled (negative mirrors about the
  // placement) and rotated by `angle` degrees counterclockwise, in draw order. Pure geometry,
  // which is what draw() sends.
  std::vector<DrawnSlot> layout(double x, double y, double xscale, double yscale, double angle,
                                double alpha, const RoleColours& colours = {}) const;
  // Draws layout() as two textured triangles per slot.
  void draw(Draw& draw, double x, double y, double xscale = 1, double yscale = 1, double angle = 0,
            double alpha = 1, const RoleColours& colours = {}) const;

  // The box around the pictures of the slots with `role` (every slot for nothing) in the setup
  // pose, in skeleton space (the character's own body, not its limbs, for its collision box).
  // Nothing when no such slot shows a picture.
  std::optional<Rect> setup_bounds(std::optional<SlotRole> role) const;

 private:
  std::shared_ptr<const Skeleton> skeleton_;
  ImageId atlas_ = kNoImage;
  std::string animation_;
  double frame_ = 0;
  std::vector<std::pair<int, std::string>> overrides_;  // slot index, attachment
};

}  // namespace hp
