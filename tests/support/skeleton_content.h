#pragma once
// Looking at built skeletons in tests: the size a PNG declares, the box a pose shows, and
// whether two poses look the same.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "runtime/skeleton.h"

namespace hp::test {

// The width and height a PNG file declares, or nothing when it is not a PNG.
std::optional<std::pair<int, int>> png_size(const std::filesystem::path& file);

// A slot of a pose that puts something on the screen.
bool shown(const SlotPose& slot);

struct Bounds {
  double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
  bool empty() const { return left > right; }
  double height() const { return bottom - top; }
};

// The box around the pictures of the slots `take` accepts (slot index), in skeleton space.
Bounds pose_bounds(const Skeleton& sk, const Pose& pose,
                   const std::function<bool(size_t slot)>& take);

// Empty when the two poses look the same, else what differs first ("bone arm_l").
std::string pose_difference(const Skeleton& sk, const Pose& a, const Pose& b);

}  // namespace hp::test
