#include "core/routines.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <set>
#include <span>

#include "runtime/world.h"

namespace hp {
namespace {

// How many whole numbers lie from lo to hi, both included, in either order (saturating).
uint64_t range_size(int64_t lo, int64_t hi) {
  if (lo > hi) std::swap(lo, hi);
  const uint64_t span = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
  return span == UINT64_MAX ? UINT64_MAX : span + 1;
}

bool placed_before(const std::vector<double>& out, double v) {
  return std::any_of(out.begin(), out.end(), [v](double p) { return num_eq(p, v); });
}

bool is_excluded(double v, std::span<const double> excluded) {
  return std::any_of(excluded.begin(), excluded.end(), [v](double e) { return num_eq(e, v); });
}

// Whether every whole number from lo to hi equals some exclusion. An exclusion can equal at most
// one whole number (the tolerance is far below one half), so counting the distinct whole
// numbers they hit is enough, whatever the size of the range.
bool range_all_excluded(int64_t lo, int64_t hi, std::span<const double> excluded) {
  if (lo > hi) std::swap(lo, hi);
  std::set<int64_t> hit;
  for (double e : excluded) {
    if (!std::isfinite(e)) continue;
    const double nearest = std::round(e);
    if (nearest < static_cast<double>(lo) || nearest > static_cast<double>(hi)) continue;
    if (num_eq(e, nearest)) hit.insert(static_cast<int64_t>(nearest));
  }
  return hit.size() >= range_size(lo, hi);
}

int64_t draw_excluding(Random& r, int64_t max, std::span<const double> excluded) {
  if (range_all_excluded(0, max, excluded)) return -1;
  int64_t v = r.irandom(max);
  while (is_excluded(static_cast<double>(v), excluded)) v = r.irandom(max);
  return v;
}

// The number at the start of s (after an optional '+'); nullopt when none is there or it does
// not fit in a finite real.
std::optional<double> number_at(std::string_view s) {
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  double v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool is_digit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

}  // namespace

std::vector<double> irandom_arr(Random& r, int64_t min, int64_t max, int64_t count) {
  if (count < 1) return {};
  // A count beyond the range would look for a new value forever.
  const uint64_t n = std::min(static_cast<uint64_t>(count), range_size(min, max));
  std::vector<double> out;
  out.reserve(n);
  for (uint64_t i = 0; i < n; ++i) {
    double v = static_cast<double>(r.irandom_range(min, max));
    while (placed_before(out, v)) v = static_cast<double>(r.irandom_range(min, max));
    out.push_back(v);
  }
  return out;
}

int64_t irandom_ex(Random& r, int64_t max, std::initializer_list<double> excluded) {
  return draw_excluding(r, max, std::span<const double>(excluded.begin(), excluded.size()));
}

int64_t irandom_ex_(Random& r, int64_t max, const std::vector<double>& arr, int64_t count) {
  const size_t n = count < 1 ? 0 : std::min(static_cast<size_t>(count), arr.size());
  return draw_excluding(r, max, std::span<const double>(arr.data(), n));
}

double lecf(double a, double b, double v) {
  if (v < a) return 0;
  if (v > b) return 1;
  if (b == a) return 0;
  return (v - a) / (b - a);
}

bool equals_to_oneof(double value, std::initializer_list<double> candidates) {
  return std::any_of(candidates.begin(), candidates.end(),
                     [value](double c) { return num_eq(value, c); });
}

bool equals_to_oneof(std::string_view value, std::initializer_list<std::string_view> candidates) {
  return std::find(candidates.begin(), candidates.end(), value) != candidates.end();
}

double dist(double x1, double y1, double x2, double y2) {
  return std::hypot(x2 - x1, y2 - y1);
}

double point_direction(double x1, double y1, double x2, double y2) {
  const double d = std::atan2(y1 - y2, x2 - x1) * 180.0 / std::numbers::pi;
  return d < 0 ? d + 360 : d;
}

double f_real() {
  return 0;
}

double f_real(std::string_view text) {
  std::string s;
  s.reserve(text.size());
  for (char c : text)
    if (c != ' ') s.push_back(c);
  const auto first_digit = std::find_if(s.begin(), s.end(), is_digit);
  if (first_digit == s.end()) return 0;
  if (const auto v = number_at(s)) return *v;
  const std::string_view from_digit(&*first_digit, static_cast<size_t>(s.end() - first_digit));
  return number_at(from_digit).value_or(0);
}

std::string debug_text(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return num_text(value.get<double>());
  nlohmann::json copy = value;
  normalize_numbers(copy);
  return copy.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void randomize(World& w) {
  uint64_t seed = w.device().clock_seed();
  // The golden-ratio multiplier spreads neighbouring seeds over the whole word.
  if (w.seed_fixed()) seed ^= (w.fixed_seed() + 1) * 0x9E3779B97F4A7C15ull;
  w.random().seed_with(seed);
}

void sd(World& w, const nlohmann::json& value) {
  w.debug_line(debug_text(value));
}

void dlog_value(World& w, const nlohmann::json& value) {
  const std::string text = debug_text(value);
  w.debug_line(text);
  w.crash_log().append(text);
}

}  // namespace hp
