#pragma once
// The game's shared routines: random draws without repeats, ramps, comparisons against a list,
// distances, small array builders, reading numbers from text, and the debug output. They keep no
// state of their own; every random draw goes through the generator they are given, so a seed
// gives the same draws everywhere.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "runtime/number.h"
#include "runtime/random.h"

namespace hp {

class World;

// `count` distinct whole numbers from min to max (both included), in the order drawn: each
// position draws again while its value is already placed earlier. With count = max - min + 1 it
// is a random ordering of the range. A count larger than the range could never finish, so it
// is cut down to the size of the range; a count below 1 gives an empty array.
std::vector<double> irandom_arr(Random& r, int64_t min, int64_t max, int64_t count);

// A whole number from 0 to max (both included) that equals none of `excluded` (num_eq). When
// every value of the range is excluded there is nothing to draw, and -1 is returned instead of
// drawing forever.
int64_t irandom_ex(Random& r, int64_t max, std::initializer_list<double> excluded);
// As irandom_ex, excluding the first `count` elements of arr (count is cut to arr's size).
int64_t irandom_ex_(Random& r, int64_t max, const std::vector<double>& arr, int64_t count);

// Where v lies between a and b, as 0 to 1: 0 below a, 1 above b. With a == b (and v == a) it is
// 0, never a division by zero.
double lecf(double a, double b, double v);

// True as soon as one candidate equals value (num_eq); false when there are none.
bool equals_to_oneof(double value, std::initializer_list<double> candidates);
template <class... C>
requires(std::is_arithmetic_v<C>&&...) bool equals_to_oneof([[maybe_unused]] double value,
                                                            C... candidates) {
  return (num_eq(value, static_cast<double>(candidates)) || ...);
}
// The same for texts (room names, entity names): exact equality.
bool equals_to_oneof(std::string_view value, std::initializer_list<std::string_view> candidates);
template <class... C>
requires(std::is_convertible_v<const C&, std::string_view>&&...) bool equals_to_oneof(
    [[maybe_unused]] std::string_view value, const C&... candidates) {
  return ((value == std::string_view(candidates)) || ...);
}

// Reseeds the world's generator from the clock, as a game does before a choice that should not
// follow from the draws before it. A run with a fixed seed (--seed) mixes that seed in: under the
// headless backend's simulated clock a seeded run stays reproducible, and two seeds still differ.
void randomize(World& w);

double dist(double x1, double y1, double x2, double y2);
// The heading from the first point to the second: degrees counterclockwise on screen, 0 right.
double point_direction(double x1, double y1, double x2, double y2);

template <class T>
std::vector<T> array_fill(size_t size, const T& value) {
  return std::vector<T>(size, value);
}

// The number a text holds, once every space is removed: " 1 2 " is 12, "4" is 4. A text
// without a digit is 0. Callers pass digit strings; anything else still gives a number: the
// number the text starts with, else the first number found in it ("btnGame3" is 3), else 0.
double f_real();
double f_real(std::string_view text);

// The text a value shows in the debug output: a string as itself, a number in the game's
// number text, anything else as its JSON text with whole numbers written as integers.
std::string debug_text(const nlohmann::json& value);

// Writes the value to the debug output.
void sd(World& w, const nlohmann::json& value);
// One value of dlog: the debug output, then a line of the crash log.
void dlog_value(World& w, const nlohmann::json& value);

// Each value in order: to the debug output and to the crash log.
template <class... V>
void dlog(World& w, const V&... values) {
  (dlog_value(w, nlohmann::json(values)), ...);
}

namespace detail {

template <class T>
inline constexpr bool is_text_v = std::is_convertible_v<const std::decay_t<T>&, std::string_view>;

// Game numbers are reals, so numbers make an array of doubles; texts (literals included) make
// an array of std::string; anything else the common type of the values.
template <class... V>
struct array_element {
  using type = std::common_type_t<std::decay_t<V>...>;
};
template <class... V>
requires(sizeof...(V) > 0 &&
         (std::is_arithmetic_v<std::decay_t<V>> && ...)) struct array_element<V...> {
  using type = double;
};
template <class... V>
requires(sizeof...(V) > 0 && (is_text_v<V> && ...)) struct array_element<V...> {
  using type = std::string;
};
template <>
struct array_element<> {
  using type = double;
};

}  // namespace detail

// A new array of the values, in order.
template <class... V>
auto array(V&&... values) {
  using T = typename detail::array_element<V...>::type;
  std::vector<T> out;
  out.reserve(sizeof...(V));
  (out.push_back(static_cast<T>(std::forward<V>(values))), ...);
  return out;
}

}  // namespace hp
