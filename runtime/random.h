#pragma once
// The game's single random generator. Its own algorithm (xoshiro256**) and its own range
// reduction, so a seed gives the same draws on every platform and standard library.
#include <cstdint>

namespace hp {

class Random {
 public:
  explicit Random(uint64_t seed = 1) { seed_with(seed); }
  void seed_with(uint64_t seed);
  uint64_t seed() const { return seed_; }
  uint64_t next_u64();
  // A whole number from lo to hi, both included (the bounds may come in either order).
  int64_t irandom_range(int64_t lo, int64_t hi);
  int64_t irandom(int64_t hi) { return irandom_range(0, hi); }
  // A real in [0, x).
  double random(double x);
  double random_range(double lo, double hi) { return lo + random(hi - lo); }

 private:
  uint64_t s_[4]{};
  uint64_t seed_ = 1;
};

}  // namespace hp
