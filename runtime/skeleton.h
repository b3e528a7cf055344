#pragma once
// Skeletal animation: the data of one skeleton, its loading, and pose evaluation.
//
// One JSON file per skeleton:
//   {
//     "atlas": "pal.png",                 // the atlas picture, relative to the JSON file
//     "regions": {                        // attachments: rectangles of the atlas, in pixels
//       "body_region": {"x": 0, "y": 0, "w": 64, "h": 80, "ox": 32, "oy": 70}
//     },                                  // ox/oy: the attachment's origin inside the region,
//                                         // the point that sits on its bone
//     "bones": [                          // parents before children; one root (parent null)
//       {"name": "root", "parent": null, "x": 0, "y": 0, "rotation": 0,
//        "scale_x": 1, "scale_y": 1}
//     ],
//     "slots": [                          // in draw order, first drawn first
//       {"name": "body", "bone": "root", "attachment": "body_region",  // or null: nothing
//        "role": "body", "alpha": 1}      // role: none | body | cap | juice (the colour the
//     ],                                  // slot is tinted with when drawn)
//     "animations": {
//       "Idle1": {
//         "frames": 30,                   // the length of one cycle, in frames at 30 fps
//         "bones": {"arm_l": {
//           "rotate":    [{"frame": 0, "value": 0, "curve": "linear"}],
//           "translate": [{"frame": 0, "x": 0, "y": 0, "curve": "ease"}],
//           "scale":     [{"frame": 0, "x": 1, "y": 1, "curve": "step"}]}},
//         "slots": {"mouth": {
//           "attachment": [{"frame": 0, "name": "mouth_smile"}],   // name null hides it
//           "alpha":      [{"frame": 0, "value": 1}]}}
//       }
//     }
//   }
// Missing numbers take their setup defaults (0, scale 1, alpha 1); "curve" defaults to linear.
//
// Meaning of the values:
//   - Positions are in pixels, y grows down. Rotations are degrees counterclockwise on screen,
//     as the game's headings are.
//   - A bone's local transform is translate, then rotate, then scale (scale applies first to
//     what hangs on the bone); its world transform is its parent's world transform times that.
//   - Animated rotate and translate are added to the bone's setup values, animated scale
//     multiplies the setup scale, so an animation moves a pose rather than replacing it.
//     Slot alpha keys replace the setup alpha; attachment keys switch the picture (always step).
//   - A key's "curve" shapes the way from that key to the next: step holds the key's value,
//     linear goes straight, ease is a smoothstep in-out. Before the first key the first key's
//     value holds, after the last key the last's. Rotation goes the short way round
//     (350 to 10 passes through 0, not 180).
//   - Key frames are ascending (strictly) and never negative; they may lie past the length
//     (the value at the length is then interpolated), which lets a loop end between keys.
#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hp {

struct Point2 {
  double x = 0, y = 0;
};

// A 2x3 affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Translate to (x, y), rotate by `degrees` counterclockwise on screen, scale by (sx, sy).
  static Affine placement(double x, double y, double degrees, double sx, double sy);
  // This transform applied after `inner`.
  Affine operator*(const Affine& inner) const;
  Point2 apply(Point2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
};

enum class Curve { Linear, Step, Ease };
enum class SlotRole { None, Body, Cap, Juice };

struct AtlasRegion {
  double x = 0, y = 0, w = 0, h = 0;  // in the atlas, pixels
  double ox = 0, oy = 0;              // the origin inside the region
};

struct BoneData {
  std::string name;
  int parent = -1;  // index of an earlier bone, -1 for a root
  double x = 0, y = 0, rotation = 0, scale_x = 1, scale_y = 1;
};

struct SlotData {
  std::string name;
  int bone = 0;
  std::string attachment;  // a region name, "" for none
  SlotRole role = SlotRole::None;
  double alpha = 1;
};

struct ScalarKey {
  double frame = 0, value = 0;
  Curve curve = Curve::Linear;
};
struct PairKey {
  double frame = 0, x = 0, y = 0;
  Curve curve = Curve::Linear;
};
struct AttachmentKey {
  double frame = 0;
  std::string name;  // "" hides the slot's picture
};

struct BoneTimeline {
  std::vector<ScalarKey> rotate;
  std::vector<PairKey> translate, scale;
};
struct SlotTimeline {
  std::vector<AttachmentKey> attachment;
  std::vector<ScalarKey> alpha;
};

struct Animation {
  int frames = 1;
  std::map<int, BoneTimeline> bones;  // by bone index
  std::map<int, SlotTimeline> slots;  // by slot index
};

struct Skeleton {
  std::string atlas;  // relative to the skeleton's file
  std::map<std::string, AtlasRegion> regions;
  std::vector<BoneData> bones;
  std::vector<SlotData> slots;
  std::map<std::string, Animation> animations;

  int bone_index(const std::string& name) const;  // -1 when unknown
  int slot_index(const std::string& name) const;  // -1 when unknown
  const AtlasRegion* region(const std::string& name) const;
  const Animation* animation(const std::string& name) const;
};

// Parses a skeleton. On any fault gives nothing and sets `error` to a message naming the
// place ("bones[2] \"arm_l\": unknown parent \"torso\""); never throws.
std::optional<Skeleton> load_skeleton_text(const std::string& json, std::string& error);
std::optional<Skeleton> load_skeleton_file(const std::filesystem::path& file, std::string& error);

struct SlotPose {
  std::string attachment;  // "" when nothing is shown
  double alpha = 1;
};

struct Pose {
  std::vector<Affine> bones;  // world transforms, in skeleton space, by bone index
  std::vector<SlotPose> slots;
};

// The pose of `animation` at `frame` (any real; the keys decide what lies outside the cycle).
// An unknown or empty animation name gives the setup pose. Pure: no state, no platform.
Pose evaluate(const Skeleton& skeleton, const std::string& animation, double frame);

// The four corners of an attachment drawn through `transform`, with their atlas pixels, in the
// order top-left, top-right, bottom-right, bottom-left of the region.
struct QuadCorner {
  double x = 0, y = 0, u = 0, v = 0;
};
std::array<QuadCorner, 4> attachment_quad(const Affine& transform, const AtlasRegion& region);

}  // namespace hp
