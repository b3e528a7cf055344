#pragma once
// The record of screens seen on this installation (the global `discovered_struct`), kept in
// "misc/discovered_rooms.map" so that "discovered" goes out once per screen per installation.
#include <nlohmann/json.hpp>
#include <string>

namespace hp {

class Game;

inline constexpr const char* kDiscoveredFile = "misc/discovered_rooms.map";

// An empty record, then the file's record when it loads.
void load_discovered(Game& game);
// The stored value for the screen; false when it is not recorded.
nlohmann::json check_discover(Game& game, const std::string& room);
// Records the screen, saves the record and sends its event.
void discover_room(Game& game, const std::string& room);
void send_anal(Game& game, const std::string& room);

}  // namespace hp
