/*
 * Plays one animation of a shared skeleton and turns its current pose into coloured quads or
 * triangles. set_animation() and advance() move the playing state; pose() evaluates the skeleton
 * at that state and puts the attachment overrides on top. layout() places that pose and draw()
 * sends the result in one call, so what is measured and what is drawn agree. Without a skeleton
 * the methods give empty results.
 */
#include "runtime/skeleton_instance.h"

#include <algorithm>
#include <cmath>

#include "runtime/draw.h"

namespace hp {

// None leaves the switch instead of returning, so it ends at c_white, as does a value that matches
// no case.
uint32_t RoleColours::of(SlotRole role) const {
  switch (role) {
    case SlotRole::Body:
      return body;
    case SlotRole::Cap:
      return cap;
    case SlotRole::Juice:
      return juice;
    case SlotRole::None:
      break;
  }
  return c_white;
}

SkeletonInstance::SkeletonInstance(std::shared_ptr<const Skeleton> skeleton, ImageId atlas)
    : skeleton_(std::move(skeleton)), atlas_(atlas) {}

std::optional<SkeletonInstance> SkeletonInstance::load(ImageStore& images,
                                                       const std::filesystem::path& file,
                                                       std::string& error) {
  const bool in_data = file.is_relative();
  // Only the skeleton file gets the data directory put in front here. The atlas path is built from
  // `file` as given, so for game data it stays relative.
  auto sk = load_skeleton_file(in_data ? images.data_dir() / file : file, error);
  if (!sk) return std::nullopt;
  const std::filesystem::path atlas = file.parent_path() / sk->atlas;
  // Normalising folds steps such as "..": chars/pal.json with the atlas ../pal.png asks for
  // pal.png.
  const ImageId img = in_data ? images.load_file(atlas.lexically_normal().generic_string())
                              : images.load_path(atlas);
  if (img == kNoImage) {
    error = file.string() + ": the atlas " + atlas.string() + " cannot be loaded";
    return std::nullopt;
  }
  return SkeletonInstance(std::make_shared<const Skeleton>(std::move(*sk)), img);
}

// The frame is reset even for an unknown name. Clearing the name then makes frame_count() 0, which
// keeps advance() from moving. Overrides stay in place across a change of animation.
bool SkeletonInstance::set_animation(const std::string& name) {
  frame_ = 0;
  const bool known = skeleton_ && skeleton_->animation(name);
  animation_ = known ? name : std::string();
  return known;
}

int SkeletonInstance::frame_count() const {
  const Animation* a = skeleton_ ? skeleton_->animation(animation_) : nullptr;
  return a ? a->frames : 0;
}

bool SkeletonInstance::advance(double rate) {
  const int n = frame_count();
  if (n <= 0) return false;
  frame_ += rate;
  // The cycle runs from 0 up to but not including n, so landing exactly on n already ends it.
  if (frame_ >= 0 && frame_ < n) return false;
  // With n = 30, 29.5 plus 1 becomes 0.5. Going backwards, 0.25 minus 1 is -0.75; fmod keeps the
  // sign, and adding n gives 29.25. A step over several cycles still reports a single end.
  frame_ = std::fmod(frame_, n);
  if (frame_ < 0) frame_ += n;
  return true;
}

Pose SkeletonInstance::pose() const {
  if (!skeleton_) return Pose{};
  Pose p = evaluate(*skeleton_, animation_, frame_);
  // Overrides go in last so that they win over the keys. Their indices were checked against this
  // same skeleton when they were stored.
  for (const auto& [slot, attachment] : overrides_) p.slots[static_cast<size_t>(slot)].attachment = attachment;
  return p;
}

// Keeps at most one entry per slot by replacing an existing one. The attachment name is not
// checked; layout() skips a slot whose name matches no region.
bool SkeletonInstance::override_attachment(const std::string& slot, const std::string& attachment) {
  const int index = skeleton_ ? skeleton_->slot_index(slot) : -1;
  if (index < 0) return false;
  for (auto& o : overrides_)
    if (o.first == index) {
      o.second = attachment;
      return true;
    }
  overrides_.emplace_back(index, attachment);
  return true;
}

// An unknown slot gives -1, which equals no stored index, so nothing is removed.
void SkeletonInstance::clear_attachment(const std::string& slot) {
  const int index = skeleton_ ? skeleton_->slot_index(slot) : -1;
  std::erase_if(overrides_, [&](const auto& o) { return o.first == index; });
}

std::string SkeletonInstance::attachment_of(const std::string& slot) const {
  const int index = skeleton_ ? skeleton_->slot_index(slot) : -1;
  if (index < 0) return {};
  return pose().slots[static_cast<size_t>(index)].attachment;
}

std::vector<DrawnSlot> SkeletonInstance::layout(double x, double y, double xscale, double yscale,
                                                double angle, double alpha,
                                                const RoleColours& colours) const {
  std::vector<DrawnSlot> out;
  if (!skeleton_) return out;
  const Pose p = pose();
  // Stands to the left of each bone's transform below, so the skeleton is posed first and then
  // scaled, turned and moved as a whole.
  const Affine place = Affine::placement(x, y, angle, xscale, yscale);
  for (size_t i = 0; i < skeleton_->slots.size(); ++i) {
    const SlotData& slot = skeleton_->slots[i];
    const SlotPose& sp = p.slots[i];
    const AtlasRegion* region = skeleton_->region(sp.attachment);
    const double a = sp.alpha * alpha;
    // Slots that show nothing are left out, so positions in the result can differ from slot
    // indices; each entry carries its own index for that reason.
    if (!region || a <= 0) continue;
    out.push_back({static_cast<int>(i), attachment_quad(place * p.bones[slot.bone], *region),
                   colours.of(slot.role), std::min(a, 1.0)});
  }
  return out;
}

void SkeletonInstance::draw(Draw& draw, double x, double y, double xscale, double yscale,
                            double angle, double alpha, const RoleColours& colours) const {
  const auto slots = layout(x, y, xscale, yscale, angle, alpha, colours);
  if (slots.empty()) return;
  std::vector<Draw::TexVertex> tris;
  tris.reserve(slots.size() * 6);
  for (const DrawnSlot& s : slots)
    for (int corner : {0, 1, 2, 0, 2, 3}) {
      const QuadCorner& q = s.corners[corner];
      tris.push_back({q.x, q.y, q.u, q.v, s.blend, s.alpha});
    }
  draw.textured_triangles(atlas_, 0, tris);
}

std::optional<Rect> SkeletonInstance::setup_bounds(std::optional<SlotRole> role) const {
  if (!skeleton_) return std::nullopt;
  // Calls evaluate() directly and not pose(), so the current frame and the overrides have no
  // influence on the box.
  const Pose p = evaluate(*skeleton_, "", 0);
  std::optional<Rect> box;
  for (size_t i = 0; i < skeleton_->slots.size(); ++i) {
    const SlotData& slot = skeleton_->slots[i];
    const AtlasRegion* region = skeleton_->region(p.slots[i].attachment);
    if ((role && slot.role != *role) || !region) continue;
    for (const QuadCorner& q : attachment_quad(p.bones[slot.bone], *region)) {
      // The box starts as a point at the first corner; starting from zeros would always pull the
      // origin in. Turned quads still give an upright box around their corners.
      if (!box) box = Rect{q.x, q.y, q.x, q.y};
      box->left = std::min(box->left, q.x);
      box->top = std::min(box->top, q.y);
      box->right = std::max(box->right, q.x);
      box->bottom = std::max(box->bottom, q.y);
    }
  }
  return box;
}

}  // namespace hp
