#include "runtime/number.h"

#include <charconv>
#include <cstdint>

namespace hp {
namespace {

// Beyond 2^53 a double no longer holds every whole number, so it stays a real there.
constexpr double kWholeLimit = 9007199254740992.0;

bool is_whole(double v) {
  return std::isfinite(v) && std::fabs(v) < kWholeLimit && v == std::trunc(v);
}

}  // namespace

nlohmann::json num_json(double v) {
  if (is_whole(v)) return static_cast<int64_t>(v);
  return v;
}

void normalize_numbers(nlohmann::json& j) {
  if (j.is_number_float()) {
    j = num_json(j.get<double>());
  } else if (j.is_structured()) {
    for (auto& member : j) normalize_numbers(member);
  }
}

std::string num_text(double v) {
  char buf[64];
  std::to_chars_result r = is_whole(v)
                               ? std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(v))
                               : std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

}  // namespace hp
