#pragma once
// Reading JSON that comes from outside (saved files, settings, remote answers, commands). Such
// text may be damaged or hostile; a value nested deeper than any the game writes is refused
// before it is parsed, since copying or writing a very deep value would exhaust the stack.
#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace hp {

inline constexpr size_t kJsonMaxDepth = 128;

// The parsed value, or a discarded value (is_discarded()) when the text is not JSON or nests
// arrays and objects deeper than `max_depth`. Never throws.
nlohmann::json parse_json(std::string_view text, size_t max_depth = kJsonMaxDepth);

// Whether arrays and objects in the text nest deeper than `max_depth` (strings are skipped).
bool json_too_deep(std::string_view text, size_t max_depth = kJsonMaxDepth);

}  // namespace hp
