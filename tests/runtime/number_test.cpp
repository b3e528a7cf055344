/*
 * Checks how doubles are written as JSON and as text, and when two of them count as equal. One
 * table drives num_json and num_text together, because they share the rule that whole values lose
 * their fraction. normalize_numbers applies that rule in place to a nested document, and num_eq
 * compares within a tolerance.
 */
#include "runtime/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace hp {
namespace {

// At 2^53 the two part ways: JSON keeps a real with an exponent, while text still prints plain
// digits. Negative zero loses its sign in both.
TEST(Number, JsonAndTextOfGameReals) {
  struct Case {
    double v;
    const char* json;
    const char* text;
  };
  const Case cases[] = {
      {1.0, "1", "1"},
      {0.0, "0", "0"},
      {-0.0, "0", "0"},
      {-3.0, "-3", "-3"},
      {0.5, "0.5", "0.5"},
      {0.1, "0.1", "0.1"},
      {-2.25, "-2.25", "-2.25"},
      {1.0 / 3.0, "0.3333333333333333", "0.3333333333333333"},
      {123456789012.0, "123456789012", "123456789012"},
      {9007199254740991.0, "9007199254740991", "9007199254740991"},       // 2^53 - 1: still whole
      {9007199254740992.0, "9.007199254740992e+15", "9007199254740992"},  // 2^53: a real
      {1e300, "1e+300", "1e+300"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(num_json(c.v).dump(), c.json);
    EXPECT_EQ(num_text(c.v), c.text);
  }
  EXPECT_TRUE(num_json(2.0).is_number_integer());
  EXPECT_TRUE(num_json(2.5).is_number_float());
  // Infinity and NaN have no integer value, so they must stay floats.
  EXPECT_TRUE(num_json(std::numeric_limits<double>::infinity()).is_number_float());
  EXPECT_TRUE(num_json(std::nan("")).is_number_float());
}

TEST(Number, TextRoundTrips) {
  // The comparison is exact, down to 5e-324, the smallest positive double.
  for (const double v : {0.1, 2.0 / 3.0, 1e-7, 123.456, -98765.4321, 5e-324}) {
    EXPECT_EQ(std::strtod(num_text(v).c_str(), nullptr), v) << num_text(v);
  }
}

TEST(Number, NormalizeWalksObjectsAndArrays) {
  nlohmann::json j = {{"a", 1.0}, {"b", {2.0, 2.5, {{"c", -4.0}}}}, {"d", "1.0"}, {"e", true}};
  normalize_numbers(j);
  EXPECT_EQ(j.dump(), R"({"a":1,"b":[2,2.5,{"c":-4}],"d":"1.0","e":true})");
}

TEST(Number, EqualWithinTheGamesTolerance) {
  EXPECT_TRUE(num_eq(0.1 + 0.2, 0.3));
  EXPECT_TRUE(num_eq(1.0, 1.000009));
  EXPECT_FALSE(num_eq(1.0, 1.00002));
}

}  // namespace
}  // namespace hp
