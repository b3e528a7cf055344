/*
 * Remembers which screens have been seen and announces each new one. The record is loaded first,
 * then asked through check_discover, and discover_room adds to it, saves it and sends the event.
 */
#include "services/discovered_rooms.h"

#include "core/game.h"
#include "core/saved_state.h"
#include "services/analytics.h"

namespace hp {

void load_discovered(Game& game) {
  nlohmann::json& d = game.g.discovered_struct;
  // Set before loading, so "rooms" is an object even when the file is absent or damaged.
  d = {{"rooms", nlohmann::json::object()}, {"file_name", kDiscoveredFile}};
  std::optional<nlohmann::json> loaded = load_struct(game, kDiscoveredFile);
  // Only a record of the right shape replaces the empty one; anything else counts as damaged.
  if (loaded && loaded->is_object() && loaded->contains("rooms") && (*loaded)["rooms"].is_object())
    d = std::move(*loaded);
}

nlohmann::json check_discover(Game& game, const std::string& room) {
  const nlohmann::json& rooms = game.g.discovered_struct["rooms"];
  auto it = rooms.find(room);
  return it == rooms.end() ? nlohmann::json(false) : *it;
}

void discover_room(Game& game, const std::string& room) {
  nlohmann::json& d = game.g.discovered_struct;
  // The caller checks for an earlier visit; calling this again would send the event again.
  d["rooms"][room] = 1;
  save_struct(game, d, kDiscoveredFile);
  send_anal(game, room);
}

void send_anal(Game& game, const std::string& room) {
  send_event(game, "discovered", room);
}

}  // namespace hp
