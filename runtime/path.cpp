#include "runtime/path.h"

#include <algorithm>
#include <cmath>

namespace hp {
namespace {

// Positions are fractions of the length; summing steps like 0.1 falls short of 1 by rounding
// alone, which must not cost an extra frame.
constexpr double kEndTolerance = 1e-9;

double lerp(double a, double b, double t) {
  return a + (b - a) * t;
}

}  // namespace

Path::Path(std::vector<PathPoint> points) : points_(std::move(points)) {
  measure();
}

void Path::add_point(double x, double y, double speed) {
  points_.push_back({x, y, speed});
  measure();
}

void Path::measure() {
  cumulative_.assign(points_.size(), 0.0);
  for (size_t i = 1; i < points_.size(); ++i) {
    const double dx = points_[i].x - points_[i - 1].x;
    const double dy = points_[i].y - points_[i - 1].y;
    cumulative_[i] = cumulative_[i - 1] + std::hypot(dx, dy);
  }
  length_ = cumulative_.empty() ? 0.0 : cumulative_.back();
}

void Path::sample(double position, double& x, double& y, double& factor) const {
  if (points_.empty()) {
    x = y = 0;
    factor = 1;
    return;
  }
  const double distance = std::clamp(position, 0.0, 1.0) * length_;
  // The first point whose distance from the start is beyond `distance` ends the segment.
  const auto it = std::upper_bound(cumulative_.begin(), cumulative_.end(), distance);
  if (it == cumulative_.begin() || it == cumulative_.end() || length_ <= 0) {
    const PathPoint& p = it == cumulative_.end() && length_ > 0 ? points_.back() : points_.front();
    x = p.x;
    y = p.y;
    factor = p.speed / 100.0;
    return;
  }
  const size_t i = static_cast<size_t>(it - cumulative_.begin());
  const PathPoint& a = points_[i - 1];
  const PathPoint& b = points_[i];
  const double t = (distance - cumulative_[i - 1]) / (cumulative_[i] - cumulative_[i - 1]);
  x = lerp(a.x, b.x, t);
  y = lerp(a.y, b.y, t);
  factor = lerp(a.speed, b.speed, t) / 100.0;
}

bool advance_path(PathState& state, double& x, double& y) {
  if (!state.path) return false;
  const Path& path = *state.path;
  const auto place = [&](double position) {
    double factor;
    path.sample(position, x, y, factor);
    if (!state.absolute) {
      x += state.x_offset;
      y += state.y_offset;
    }
  };
  const auto finish = [&](double position) {
    state.position = position;
    place(position);
    return true;
  };
  if (path.length() <= 0) return finish(1.0);

  double px, py, factor;
  path.sample(state.position, px, py, factor);
  state.position += state.speed * factor / path.length();
  if (state.position >= 1.0 - kEndTolerance) return finish(1.0);
  // A negative speed runs the path backwards and ends at its start.
  if (state.speed < 0 && state.position <= kEndTolerance) return finish(0.0);
  place(state.position);
  return false;
}

}  // namespace hp
