/*
 * Turns a list of JSON parameters into a named event with a nested JSON payload. The name must
 * pass the allowed list; the event is then traced, and reported if the game has an analytics
 * object. First-time events take the same path, with a saved flag choosing between two forms.
 */
#include "services/analytics.h"

#include "core/game.h"
#include "core/routines.h"
#include "core/saved_state.h"
#include "runtime/number.h"

namespace hp {

std::string event_text(const nlohmann::json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return num_text(value.get<double>());
  return debug_text(value);
}

std::optional<std::string> event_payload(const std::vector<nlohmann::json>& params) {
  if (params.size() < 2 || params.size() > 5) return std::nullopt;
  // The innermost value: the last parameter, or "" when there are only two.
  nlohmann::json inner =
      params.size() == 2 ? nlohmann::json("") : nlohmann::json(event_text(params.back()));
  // With two parameters the second is the only key; with more, the last is the value and the
  // innermost key sits just before it.
  const size_t last_key = params.size() == 2 ? 1 : params.size() - 2;
  // Wraps from the inside out. For ("funnel", "rm_menu", "enter", 3) last_key is 2: i = 2 makes
  // {"enter":"3"}, then i = 1 puts that under "rm_menu". Index 0, the event name, is never a key.
  for (size_t i = last_key + 1; i-- > 1;) {
    nlohmann::json level = nlohmann::json::object();
    level[event_text(params[i])] = std::move(inner);
    inner = std::move(level);
  }
  return inner.dump();
}

// The match is exact, so an empty list holds back every event.
bool can_send_event(Game& game, const std::string& name) {
  for (const std::string& allowed : game.g.allowed_metrica_folders)
    if (allowed == name) return true;
  sd(game, "$$ Didn't send metrica: " + name);
  return false;
}

void send_event_params(Game& game, const std::vector<nlohmann::json>& params) {
  if (params.empty() || params.size() > 5) return;
  const std::string name = event_text(params[0]);
  if (!can_send_event(game, name)) return;
  const std::optional<std::string> payload = event_payload(params);
  sd(game, "Sending event: " + std::to_string(params.size()) + " " + name +
               (payload ? " " + *payload : ""));
  // Traced before the null check below, so a run without an analytics object still records its
  // events.
  game.trace_event(
      "analytics",
      {{"name", name}, {"payload", payload ? nlohmann::json(*payload) : nlohmann::json()}});
  if (!game.analytics) return;
  if (payload)
    game.analytics->report(name, *payload);
  else
    game.analytics->report(name);
}

void send_first_time_event(Game& game, const char* flag, const EventParams& first,
                           const EventParams& later) {
  nlohmann::json& flags = game.g.metrica;
  // Writing a key into a JSON array or string would throw, so any other shape becomes an empty map
  // first.
  if (!flags.is_object()) flags = nlohmann::json::object();
  if (const auto it = flags.find(flag); it != flags.end() && *it == true) {
    if (!later.empty()) send_event_params(game, later);
    return;
  }
  send_event_params(game, first);
  // Marked even if the allowed list held the event back.
  flags[flag] = true;
  save_map(game, flags, kMetricaFile);
}

}  // namespace hp
