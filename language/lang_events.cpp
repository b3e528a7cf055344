#include "language/lang_events.h"

#include "core/game.h"
#include "core/saved_state.h"
#include "services/analytics.h"

namespace hp {

bool first_time(Game& game, const char* flag) {
  nlohmann::json& flags = game.g.metrica;
  if (!flags.is_object()) flags = nlohmann::json::object();
  if (const auto it = flags.find(flag); it != flags.end() && *it == true) return false;
  flags[flag] = true;
  save_map(game, flags, kMetricaFile);
  return true;
}

void send_language_tap(Game& game, const std::string& code) {
  if (first_time(game, "first_press_lang"))
    send_event(game, "other", "first_session", "language_selection", "language_tap", code);
  else
    send_event(game, "other", "language_selection", "language_tap", code);
}

}  // namespace hp
