#pragma once
// The game's number rules: 64-bit reals, equal when they differ by less than 0.00001, and a
// whole-valued real leaves the program as an integer (1, not 1.0).
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace hp {

inline constexpr double kEpsilon = 0.00001;

inline bool num_eq(double a, double b) { return std::fabs(a - b) < kEpsilon; }

// A JSON number for a game real: an integer when the value is whole (and fits), else a real.
nlohmann::json num_json(double v);

// Walks a JSON value and rewrites every whole-valued real as an integer.
void normalize_numbers(nlohmann::json& j);

// The text form of a game real: "1" for 1.0, "0.5" for 0.5, shortest round-trip otherwise.
std::string num_text(double v);

}  // namespace hp
