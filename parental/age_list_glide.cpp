#include "parental/age_list_glide.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace hp::age_list {

namespace {

int sign_of(double v) {
  return (v > 0) - (v < 0);
}

// How far a glide of `frames` from `offset` rests past its nearest row (-40 to 40).
double rest_error(double offset, int frames) {
  const double rest = offset + glide_distance(frames);
  return rest - std::round(rest / kSpace) * kSpace;
}

}  // namespace

int centre_row(double offset) {
  return static_cast<int>(std::lround(offset / kSpace));
}

double glide_distance(int frames) {
  return static_cast<double>(frames) * (std::abs(frames) - 1);
}

void step(Motion& m) {
  if (m.speed == 0) return;
  const double slowed = m.speed - kDecel * sign_of(m.speed);
  if (sign_of(slowed) != sign_of(m.speed)) {
    m.speed = 0;
    return;
  }
  m.speed = slowed;
  const double moved = m.offset + m.speed;
  m.offset = std::clamp(moved, m.lo, m.hi);
  if (moved != m.offset) m.speed = sign_of(m.speed);
}

int flick_frames(double speed, double offset) {
  const double limited = std::clamp(speed, -kMaxSpeed, kMaxSpeed);
  const int frames = static_cast<int>(std::trunc(limited / kDecel));
  if (centre_row(offset + glide_distance(frames)) == centre_row(offset)) return 0;
  return frames;
}

int tap_frames(double distance) {
  const double rows = std::round(distance / kSpace);  // halves round away from zero
  const double target = std::fabs(rows) * kSpace;
  if (target == 0) return 0;
  int frames = 1;
  while (glide_distance(frames) < target) ++frames;
  return frames * sign_of(rows);
}

void settle(Motion& m, int frames) {
  // How far a plan is from a good one: its error, and a whole row more when the jump that
  // corrects it would leave the bounds (near the first or last row).
  const auto cost = [&](int t) {
    const double e = rest_error(m.offset, t);
    const double jumped = m.offset - e;
    return std::fabs(e) + (jumped < m.lo || jumped > m.hi ? kSpace : 0);
  };
  const double e0 = rest_error(m.offset, frames);
  // The glide's way; with no glide planned, toward the nearest row.
  const int way = frames != 0 ? sign_of(frames) : -sign_of(e0);
  int best = frames;
  double best_cost = cost(frames);
  while (best_cost > 0 && way != 0) {
    const bool overshoots = rest_error(m.offset, best) * way > 0;
    const int next = overshoots ? best - way : best + way;
    if (sign_of(next) == -way) break;  // a glide never turns round
    const double c = cost(next);
    if (c >= best_cost) break;
    best = next;
    best_cost = c;
  }
  double target = m.offset - rest_error(m.offset, best);
  // Still outside: rest on the neighbouring row instead, which lies inside.
  if (target < m.lo) target += kSpace;
  if (target > m.hi) target -= kSpace;
  m.offset = std::clamp(target, m.lo, m.hi);
  m.speed = kDecel * best;
}

}  // namespace hp::age_list
