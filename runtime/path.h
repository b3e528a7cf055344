#pragma once
// Paths: straight lines through points. Each point scales the speed by a percentage, and between
// two points of different factors the speed changes linearly with the distance travelled.
#include <memory>
#include <vector>

namespace hp {

struct PathPoint {
  double x = 0, y = 0;
  double speed = 100;  // percent of the path speed at this point
};

class Path {
 public:
  Path() = default;
  explicit Path(std::vector<PathPoint> points);
  void add_point(double x, double y, double speed = 100);
  const std::vector<PathPoint>& points() const { return points_; }
  double length() const { return length_; }
  // Position and speed factor (1 = 100%) at a position from 0 to 1 along the path.
  void sample(double position, double& x, double& y, double& factor) const;

 private:
  void measure();
  std::vector<PathPoint> points_;
  std::vector<double> cumulative_;  // distance from the start to each point
  double length_ = 0;
};

// The motion state of an entity on a path.
struct PathState {
  std::shared_ptr<const Path> path;
  double position = 0;  // 0 to 1
  double speed = 0;     // units per frame at 100%
  bool absolute = true; // false: the path is relative to where the entity started it
  double x_offset = 0, y_offset = 0;
  bool active() const { return path != nullptr; }
};

// Moves along the path by one frame. Returns true when the end was reached this frame (the
// caller then stops the path and sends the path-end event).
bool advance_path(PathState& state, double& x, double& y);

}  // namespace hp
