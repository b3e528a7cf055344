/*
 * Checks the seeded generator behind whole and real draws. Fixed seeds make each test repeatable,
 * including those that judge how evenly the values spread. The raw 64-bit sequence is pinned
 * first; the ranges built on it are then tested for their bounds, the order of their arguments and
 * extreme values.
 */
#include "runtime/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>

namespace hp {
namespace {

TEST(Random, ASeedGivesTheSameDrawsEverywhere) {
  // Reference values of xoshiro256** seeded through splitmix64 with seed 1; any change of the
  // algorithm or of the seeding changes every run recorded with --seed.
  Random r(1);
  const uint64_t expected[] = {0xb3f2af6d0fc710c5ull, 0x853b559647364ceaull, 0x92f89756082a4514ull,
                               0x642e1c7bc266a3a7ull};
  for (const uint64_t e : expected) EXPECT_EQ(r.next_u64(), e);
}

TEST(Random, ReseedingRepeatsTheSequence) {
  Random a(12345), b(99);
  b.seed_with(12345);
  EXPECT_EQ(b.seed(), 12345u);
  // Whole and real draws alternate, so both generators must use up the same amount of state for
  // each kind.
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(a.irandom_range(-10, 10), b.irandom_range(-10, 10));
    EXPECT_EQ(a.random(7.5), b.random(7.5));
  }
  Random c(12346);
  Random d(12345);
  int same = 0;
  for (int i = 0; i < 100; ++i) same += c.next_u64() == d.next_u64();
  // Neighbouring seeds must give unrelated sequences; equal 64-bit draws at the same place would
  // be rare chance.
  EXPECT_LT(same, 3);
}

TEST(Random, WholeRangesIncludeBothBoundsInEitherOrder) {
  struct Case {
    int64_t lo, hi;
  };
  for (const Case c : {Case{1, 6}, Case{6, 1}, Case{-3, 3}, Case{5, 5}, Case{0, 1}}) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi);
    Random r(7);
    const int64_t lo = std::min(c.lo, c.hi), hi = std::max(c.lo, c.hi);
    std::map<int64_t, int> seen;
    // For 1..6 the fair share is 1000 draws, so each value may occur 800 to 1200 times.
    for (int i = 0; i < 6000; ++i) {
      const int64_t v = r.irandom_range(c.lo, c.hi);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      ++seen[v];
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(hi - lo + 1));
    // Roughly even: every value within 20% of its fair share.
    for (const auto& [v, n] : seen) EXPECT_NEAR(n, 6000.0 / seen.size(), 1200.0 / seen.size());
  }
}

TEST(Random, ExtremeWholeRanges) {
  Random r(3);
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  for (int i = 0; i < 1000; ++i) {
    // Neighbouring values this large are the same double, so a range computed in floating point
    // could not tell them apart.
    const int64_t v = r.irandom_range(kMax - 1, kMax);
    ASSERT_TRUE(v == kMax - 1 || v == kMax);
    const int64_t w = r.irandom_range(kMin, kMin + 2);
    ASSERT_TRUE(w >= kMin && w <= kMin + 2);
  }
  // The count of values here is 2^64, which wraps to 0 in 64 bits.
  r.irandom_range(kMin, kMax);  // the full range draws without dividing by zero
  EXPECT_EQ(r.irandom(0), 0);
}

TEST(Random, RealsStayBelowTheirBound) {
  Random r(42);
  double lowest = 10, highest = 0, sum = 0;
  for (int i = 0; i < 20000; ++i) {
    const double v = r.random(10);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 10);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    sum += v;
  }
  // About 20 of 20000 draws should fall below 0.01, and as many above 9.99.
  EXPECT_LT(lowest, 0.01);
  EXPECT_GT(highest, 9.99);
  EXPECT_NEAR(sum / 20000, 5.0, 0.1);
  for (int i = 0; i < 1000; ++i) {
    const double v = r.random_range(-2, 3);
    ASSERT_GE(v, -2);
    ASSERT_LT(v, 3);
  }
  // Zero is the exception to staying below the bound: it returns 0.
  EXPECT_EQ(r.random(0), 0);
}

}  // namespace
}  // namespace hp
