#pragma once
// Analytics events. send_event takes one to five parameters: the first names the event, the
// others make its payload, one level of nesting each, every key and value a JSON string:
//   ("funnel", "rm_menu", "enter", 3) -> funnel {"rm_menu":{"enter":"3"}}
// Only names on the remotely configured allowed list are sent.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace hp {

class Game;

// The text of a parameter: a string as itself, a number in the game's number text (3, not 3.0).
std::string event_text(const nlohmann::json& value);
// The payload of parameters 2 to 5 (none for a single parameter); nullopt beyond five.
std::optional<std::string> event_payload(const std::vector<nlohmann::json>& params);

bool can_send_event(Game& game, const std::string& name);
void send_event_params(Game& game, const std::vector<nlohmann::json>& params);

template <class... P>
requires(sizeof...(P) >= 1 && sizeof...(P) <= 5) void send_event(Game& game, const P&... params) {
  send_event_params(game, {nlohmann::json(params)...});
}

// The parameters of one event, as send_event takes them.
using EventParams = std::vector<nlohmann::json>;

// An event with a first-time form: while `flag` of the first-time flags (the metrica map) is not
// marked, sends `first`, marks the flag and saves the flags at once; once it is marked, sends
// `later` (nothing when there is none). Anything but true reads as not yet marked.
//   send_first_time_event(game, "first_action_menu",
//                         {"other", "first_session", "main_menu", "first_action", "btn_lang_menu"},
//                         {"other", "main_menu", "action", "btn_lang_menu"});
void send_first_time_event(Game& game, const char* flag, const EventParams& first,
                           const EventParams& later = {});

}  // namespace hp
