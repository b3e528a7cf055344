/*
 * Calls small helper functions directly and compares their results with fixed expectations. The
 * random pickers get a Random with a known seed, so a failing draw can be repeated. Helpers that
 * write output run in RoutinesWorld, where the text is read back from the trace file and the crash
 * log. The randomize test builds a fresh World for each sequence, so that the clock, the seed and
 * the earlier draws are the only things that differ.
 */
#include "core/routines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/storage.h"
#include "runtime/trace.h"
#include "runtime/world.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

using nlohmann::json;

// Sorting a copy hides the order but keeps duplicates, so a repeated value still fails the
// comparison.
std::vector<double> sorted(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST(Routines, IrandomArrOfTheWholeRangeIsAPermutation) {
  const std::vector<double> range = {0, 1, 2, 3, 4};
  std::set<std::vector<double>> orders;
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Random r(seed);
    const std::vector<double> a = irandom_arr(r, 0, 4, 5);
    ASSERT_EQ(sorted(a), range) << "seed " << seed;
    orders.insert(a);
  }
  // Random orderings, not one fixed order: 300 draws of 120 orderings meet most of them.
  EXPECT_GT(orders.size(), 60u);
}

TEST(Routines, IrandomArrGivesDistinctValuesInRange) {
  for (uint64_t seed = 1; seed <= 300; ++seed) {
    Random r(seed);
    const std::vector<double> a = irandom_arr(r, 0, 10, 6);
    ASSERT_EQ(a.size(), 6u);
    // Duplicates vanish in the set, so six entries from six draws mean no value came twice. The
    // set is ordered, which makes its ends the smallest and largest draw.
    const std::set<double> distinct(a.begin(), a.end());
    EXPECT_EQ(distinct.size(), 6u) << "seed " << seed;
    EXPECT_GE(*distinct.begin(), 0);
    EXPECT_LE(*distinct.rbegin(), 10);
  }
  Random r(7);
  const std::vector<double> shifted = irandom_arr(r, 5, 9, 5);
  EXPECT_EQ(sorted(shifted), (std::vector<double>{5, 6, 7, 8, 9}));
}

// The range 0 to 2 holds three values, so a count of 10 gives three. A count of zero or below
// gives an empty array.
TEST(Routines, IrandomArrCountBeyondTheRangeIsCutToTheRange) {
  Random r(3);
  EXPECT_EQ(sorted(irandom_arr(r, 0, 2, 10)), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(irandom_arr(r, 4, 4, 3), (std::vector<double>{4}));
  EXPECT_TRUE(irandom_arr(r, 0, 4, 0).empty());
  EXPECT_TRUE(irandom_arr(r, 0, 4, -2).empty());
}

TEST(Routines, IrandomExNeverGivesAnExcludedValue) {
  Random r(11);
  std::set<int64_t> seen;
  for (int i = 0; i < 500; ++i) {
    const int64_t v = irandom_ex(r, 4, {2});
    ASSERT_NE(v, 2);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int64_t>{0, 1, 3, 4}));
  // With 0 and 1 excluded, 2 is the one value left, so each draw has to find it and may not give
  // up with -1.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(irandom_ex(r, 2, {0, 1}), 2);
}

TEST(Routines, IrandomExWithEveryValueExcludedGivesMinusOne) {
  Random r(5);
  EXPECT_EQ(irandom_ex(r, 2, {0, 1, 2}), -1);
  // Equality is the game's number rule: 2.000001 is 2.
  EXPECT_EQ(irandom_ex(r, 2, {2.000001, 1, 0, 1}), -1);
  EXPECT_EQ(irandom_ex(r, 0, {0}), -1);
  EXPECT_EQ(irandom_ex(r, 0, {}), 0);
  // Near a whole number but not equal by the rule: still drawable.
  EXPECT_EQ(irandom_ex(r, 1, {0, 1.1}), 1);
}

// With a count of 2, just 1 and 2 are barred, and 3 and 4 stay drawable. A count of 99 for five
// elements stops at the end of the array, and 0 bars nothing.
TEST(Routines, IrandomExUnderscoreExcludesOnlyTheFirstCountElements) {
  Random r(9);
  const std::vector<double> arr = {1, 2, 3, 4};
  std::set<int64_t> seen;
  for (int i = 0; i < 500; ++i) seen.insert(irandom_ex_(r, 4, arr, 2));
  EXPECT_EQ(seen, (std::set<int64_t>{0, 3, 4}));
  EXPECT_EQ(irandom_ex_(r, 4, {0, 1, 2, 3, 4}, 99), -1);
  EXPECT_EQ(irandom_ex_(r, 0, {0}, 0), 0);
}

TEST(Routines, Lecf) {
  struct Case {
    double a, b, v, expected;
  };
  // The result is how far v lies from a to b, held to 0..1: 125 is 25 of 100 past the start,
  // giving 0.25. When a equals b there is no length to divide by, so values up to a give 0 and
  // larger ones 1.
  const Case cases[] = {
      {100, 200, 150, 0.5}, {100, 200, 50, 0},  {100, 200, 250, 1},
      {100, 200, 100, 0},   {100, 200, 200, 1}, {100, 200, 125, 0.25},
      {5, 5, 5, 0},         {5, 5, 4, 0},       {5, 5, 6, 1},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(lecf(c.a, c.b, c.v), c.expected) << c.a << " " << c.b << " " << c.v;
}

TEST(Routines, EqualsToOneof) {
  EXPECT_TRUE(equals_to_oneof(3, 1, 2, 3));
  EXPECT_FALSE(equals_to_oneof(3));
  EXPECT_FALSE(equals_to_oneof(3, 1, 2, 4));
  // Numbers match within a small tolerance: a difference of 0.000001 counts as equal and 0.1 does
  // not. Texts must match whole, so rm_men is not rm_menu.
  EXPECT_TRUE(equals_to_oneof(3.000001, 3));
  EXPECT_FALSE(equals_to_oneof(3.1, 3));
  EXPECT_TRUE(equals_to_oneof(0.5, {0.25, 0.5}));
  EXPECT_FALSE(equals_to_oneof(0.5, {}));
  EXPECT_TRUE(equals_to_oneof(std::string("rm_menu"), "rm_logo", "rm_menu"));
  EXPECT_FALSE(equals_to_oneof(std::string_view("rm_men"), {"rm_logo", "rm_menu"}));
}

TEST(Routines, Dist) {
  EXPECT_DOUBLE_EQ(dist(0, 0, 3, 4), 5);
  EXPECT_DOUBLE_EQ(dist(10, 10, 7, 6), 5);
  EXPECT_DOUBLE_EQ(dist(-2, 1, -2, 1), 0);
}

TEST(Routines, FReal) {
  struct Case {
    const char* text;
    double expected;
  };
  // Spaces and letters around the digits are passed over, so " 1 2 " reads as 12 and btnGame3 as
  // 3. Text without a number gives 0, and so does 1e999, which is too large for a double, so a
  // caller cannot tell these from a real 0.
  const Case cases[] = {
      {"4", 4},  {"", 0},       {" 1 2 ", 12},   {"   ", 0}, {"abc", 0}, {"2.5", 2.5}, {"-3", -3},
      {"+7", 7}, {"12abc", 12}, {"btnGame3", 3}, {"0", 0},   {"007", 7}, {"-", 0},     {"1e999", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(f_real(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(f_real(), 0);
}

TEST(Routines, ArrayMakesNumbersRealsAndTextsStrings) {
  const auto numbers = array(0xFFB400, 2, 0.5);
  // The element type is settled at compile time from the arguments: whole and real numbers
  // together become double, and a literal beside a std::string becomes std::string.
  static_assert(std::is_same_v<decltype(numbers), const std::vector<double>>);
  EXPECT_EQ(numbers, (std::vector<double>{0xFFB400, 2, 0.5}));
  const auto texts = array("red", std::string("blue"));
  static_assert(std::is_same_v<decltype(texts), const std::vector<std::string>>);
  EXPECT_EQ(texts, (std::vector<std::string>{"red", "blue"}));
  EXPECT_EQ(array_fill<double>(3, -1), (std::vector<double>{-1, -1, -1}));
}

TEST(Routines, DebugTextOfEachKindOfValue) {
  struct Case {
    json value;
    std::string expected;
  };
  // A text on its own is printed bare but keeps its quotes inside an array. Whole reals lose their
  // decimal part inside containers too, so 4.0 in a map prints as 4.
  const Case cases[] = {
      {"hello", "hello"},
      {2.0, "2"},
      {0.5, "0.5"},
      {-3, "-3"},
      {json::array({1.0, 2.5, "a"}), "[1,2.5,\"a\"]"},
      {json{{"n", 4.0}}, "{\"n\":4}"},
      {true, "true"},
      {nullptr, "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(debug_text(c.value), c.expected) << c.value.dump();
}

// A world without a backend is enough for the debug output and the crash log.
class RoutinesWorld : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    std::string error;
    storage_ = Storage(dir_.path() / "save");
    ASSERT_TRUE(storage_.open(error)) << error;
    ASSERT_TRUE(trace_.open(dir_.path() / "trace.jsonl", error)) << error;
    WorldServices services;
    services.trace = &trace_;
    services.storage = &storage_;
    world_ = std::make_unique<World>(std::move(services));
    world_->set_debug_echo(false);
  }

  std::vector<std::string> debug_lines() const {
    return testing_support::trace_debug_lines(dir_.path() / "trace.jsonl");
  }

  std::string crash_log() const { return storage_.read(CrashLog::kFile).value_or(""); }

  // The world is given plain pointers to trace_ and storage_. Members are destroyed in reverse
  // order, so world_ has to stay declared after them.
  testing_support::ScratchDir dir_;
  Storage storage_;
  Trace trace_;
  std::unique_ptr<World> world_;
};

TEST_F(RoutinesWorld, SdWritesOneDebugLine) {
  sd(*world_, "Error load struct");
  sd(*world_, json::array({1.0, 2}));
  sd(*world_, 37054.5);
  EXPECT_EQ(debug_lines(), (std::vector<std::string>{"Error load struct", "[1,2]", "37054.5"}));
  EXPECT_EQ(crash_log(), "");
}

// Each argument gets its own line in both places, whereas sd leaves the crash log empty.
TEST_F(RoutinesWorld, DlogWritesEachValueToTheDebugOutputAndTheCrashLog) {
  dlog(*world_, "ad loaded", 3.0, std::vector<double>{1, 0.5});
  EXPECT_EQ(debug_lines(), (std::vector<std::string>{"ad loaded", "3", "[1,0.5]"}));
  EXPECT_EQ(crash_log(), "ad loaded\n3\n[1,0.5]\n");
}

// randomize under the simulated clock: the draws after it depend on the clock and, when the run
// has one, the fixed seed, never on the draws made before.
std::vector<int64_t> draws_after_randomize(std::optional<uint64_t> seed, int burn) {
  WorldServices services;
  services.device.simulated_clock = true;
  services.seed_fixed = seed.has_value();
  services.seed = seed.value_or(0);
  World w(std::move(services));
  // Moves the generator on before it is reseeded. If randomize kept some of the old state, a
  // different burn would change the draws that follow.
  for (int i = 0; i < burn; ++i) w.random().irandom(100);
  randomize(w);
  std::vector<int64_t> out;
  for (int i = 0; i < 8; ++i) out.push_back(w.random().irandom(1000000));
  return out;
}

TEST(Randomize, SameClockAndSeedDrawAlikeWhateverCameBeforeAndOtherSeedsDrawOtherwise) {
  const auto seeded = draws_after_randomize(7, 0);
  EXPECT_EQ(draws_after_randomize(7, 13), seeded) << "the draws before do not matter";
  EXPECT_NE(draws_after_randomize(8, 0), seeded) << "another seed, another game";
  EXPECT_NE(draws_after_randomize(std::nullopt, 0), seeded) << "the seed is mixed in";
  // Without a fixed seed the simulated clock decides alone, so the sequence still repeats.
  EXPECT_EQ(draws_after_randomize(std::nullopt, 5), draws_after_randomize(std::nullopt, 0));
}

}  // namespace
}  // namespace hp
