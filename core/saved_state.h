#pragma once
// The saved maps and records of the game, in the private storage area. Each map is a JSON object
// with the game's keys at top level, so a person can read it:
//   setting.json  the settings (game.g.setting): switches, language, launches, tutorials seen
//   metrica.json  the flags of first-time analytics events (game.g.metrica)
//   upd.map       the state of the update prompts (game.g.updMap)
// Records (misc/discovered_rooms.map, ...) are one line of JSON each, read with load_struct.
//
// Every write is atomic. A missing or damaged file gives the defaults, never a crash; a loaded
// map keeps every key it has, including keys this version does not know.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace hp {

class Game;

inline constexpr const char* kSettingFile = "setting.json";
inline constexpr const char* kMetricaFile = "metrica.json";
inline constexpr const char* kUpdFile = "upd.map";
inline constexpr const char* kDiscoveredRoomsFile = "misc/discovered_rooms.map";

// The maps a first launch starts with.
nlohmann::json default_setting();
nlohmann::json default_metrica();
nlohmann::json default_upd_map();

// Start-up: loads the three maps (defaults where there is none), clears "immediate_start",
// takes music, sound and language from the settings, counts this launch under "run", and saves
// all three maps, so they all exist after the first launch.
void get_setting(Game& game);
// Stores the current sound, music and language in the settings and saves them.
void set_setting(Game& game);
// Switch the sound, the music or the language (`current_mod`) and save the settings at once, so
// that the global and its saved entry never differ: the way each of them changes after start-up.
void set_sound(Game& game, double sound);
void set_music(Game& game, double music);
void set_current_mod(Game& game, const std::string& code);

// Writes a map as one line of JSON, whole numbers as integers, atomically. A failed write goes
// to the debug output and gives false.
bool save_map(Game& game, const nlohmann::json& map, const std::string& file);

// Writes a record as one line of JSON (no line break at the end), replacing the file and making
// its folder when missing. Returns the record.
nlohmann::json save_struct(Game& game, const nlohmann::json& record, const std::string& path);
// The record in a file's first line; nullopt when there is no file, or when it does not parse
// (then the debug output says so and the caller keeps its default).
std::optional<nlohmann::json> load_struct(Game& game, const std::string& path);

}  // namespace hp
