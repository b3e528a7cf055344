/*
 * Measures and compares what skeleton poses show, so tests can check built art without drawing it.
 * Slots and bones of a pose are matched by index to those of its skeleton, so a pose must come
 * from the skeleton passed with it.
 */
#include "tests/support/skeleton_content.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace hp::test {

std::optional<std::pair<int, int>> png_size(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  if (head[0] != 0x89 || head[1] != 'P' || head[2] != 'N' || head[3] != 'G') return std::nullopt;
  // PNG stores its numbers high byte first: 00 00 08 00 is 2048.
  const auto be32 = [&](int at) {
    return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
  };
  // The 8-byte signature, then the header chunk's length and type, come before the width at 16 and
  // the height at 20.
  return std::pair{be32(16), be32(20)};
}

bool shown(const SlotPose& slot) {
  return !slot.attachment.empty() && slot.alpha > 0.001;
}

Bounds pose_bounds(const Skeleton& sk, const Pose& pose,
                   const std::function<bool(size_t slot)>& take) {
  // The box starts inside out, so the first corner sets all four sides; if no slot is taken, it
  // stays that way and empty() is true.
  Bounds b;
  for (size_t i = 0; i < sk.slots.size(); ++i) {
    const AtlasRegion* r = sk.region(pose.slots[i].attachment);
    if (!r || !take(i)) continue;
    for (const QuadCorner& c : attachment_quad(pose.bones[sk.slots[i].bone], *r)) {
      b.left = std::min(b.left, c.x);
      b.right = std::max(b.right, c.x);
      b.top = std::min(b.top, c.y);
      b.bottom = std::max(b.bottom, c.y);
    }
  }
  return b;
}

std::string pose_difference(const Skeleton& sk, const Pose& a, const Pose& b) {
  for (size_t i = 0; i < sk.bones.size(); ++i) {
    const Affine &p = a.bones[i], &q = b.bones[i];
    // Shifts count a hundredth as much as the matrix terms: a move of 0.005 units gives 0.00005
    // and passes, one of 0.02 gives 0.0002 and differs.
    const double d =
        std::max({std::abs(p.a - q.a), std::abs(p.b - q.b), std::abs(p.c - q.c),
                  std::abs(p.d - q.d), std::abs(p.tx - q.tx) / 100, std::abs(p.ty - q.ty) / 100});
    if (d > 1e-4) return "bone " + sk.bones[i].name;
  }
  for (size_t i = 0; i < sk.slots.size(); ++i)
    if (a.slots[i].attachment != b.slots[i].attachment ||
        std::abs(a.slots[i].alpha - b.slots[i].alpha) > 1e-6)
      return "slot " + sk.slots[i].name;
  return "";
}

}  // namespace hp::test
