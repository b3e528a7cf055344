#include "runtime/random.h"

#include <cmath>
#include <utility>

namespace hp {
namespace {

uint64_t splitmix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

uint64_t rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::seed_with(uint64_t seed) {
  seed_ = seed;
  uint64_t x = seed;
  // splitmix64 never yields four zero words, the one state xoshiro cannot leave.
  for (auto& word : s_) word = splitmix64(x);
}

uint64_t Random::next_u64() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

int64_t Random::irandom_range(int64_t lo, int64_t hi) {
  if (lo > hi) std::swap(lo, hi);
  // Unsigned arithmetic: the span of the full int64 range wraps to 0.
  const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo) + 1;
  if (span == 0) return static_cast<int64_t>(next_u64());
  // Draws below `threshold` would make the low values more likely; they are drawn again.
  const uint64_t threshold = (0 - span) % span;
  uint64_t r = next_u64();
  while (r < threshold) r = next_u64();
  return static_cast<int64_t>(static_cast<uint64_t>(lo) + r % span);
}

double Random::random(double x) {
  const double unit = static_cast<double>(next_u64() >> 11) * 0x1.0p-53;
  const double v = unit * x;
  // Rounding of the product can reach x itself; the range stays open at x.
  if (x != 0 && std::fabs(v) >= std::fabs(x)) return std::nextafter(x, 0.0);
  return v;
}

}  // namespace hp
