#include "core/saved_state.h"

#include "core/game.h"
#include "core/routines.h"
#include "runtime/datetime.h"
#include "runtime/json_text.h"
#include "runtime/number.h"

namespace hp {
namespace {

using nlohmann::json;

// Texts from outside (a language code) may hold invalid UTF-8; writing them must not throw.
std::string one_line(json value) {
  normalize_numbers(value);
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A key the game needs that is missing, or holds a value of another kind, takes its default,
// so every reader of the map finds the kind it expects; every other key is kept as it is.
// Flags and switches written the other way round (1 for true, true for 1) are converted.
void fill_defaults(json& map, const json& defaults) {
  for (const auto& [key, fallback] : defaults.items()) {
    const auto it = map.find(key);
    if (it == map.end()) {
      map[key] = fallback;
    } else if (fallback.is_boolean() && it->is_number()) {
      *it = it->get<double>() != 0;
    } else if (fallback.is_number() && it->is_boolean()) {
      *it = it->get<bool>() ? 1 : 0;
    } else if (fallback.is_number() ? !it->is_number() : fallback.type() != it->type()) {
      *it = fallback;
    }
  }
}

// The map in a file, completed with its defaults; nullopt when the file is missing or holds no
// JSON object (the debug output names a damaged file).
std::optional<json> load_map(Game& game, const char* file, const json& defaults) {
  const std::optional<std::string> text = game.storage().read(file);
  if (!text) return std::nullopt;
  json map = parse_json(*text);
  if (!map.is_object()) {
    game.debug_line(std::string(file) + " is damaged; it starts again from its defaults");
    return std::nullopt;
  }
  fill_defaults(map, defaults);
  return map;
}

json load_map_or_defaults(Game& game, const char* file, const json& defaults) {
  return load_map(game, file, defaults).value_or(defaults);
}

}  // namespace

json default_setting() {
  return {{"rate", 0},       {"music", 1},        {"sound", 1},     {"lang", "XX"},
          {"run", 0},        {"tutor_puzzle", 0}, {"tutor_gas", 0}, {"tutor_action", 0},
          {"tutor_wash", 0}, {"game_complete", 0}};
}

json default_metrica() {
  json flags = json::object();
  for (const char* key :
       {"first_enter_pc", "first_enter_lang", "first_press_lang", "first_success_lang",
        "first_enter_menu", "first_action_menu", "first_spent_menu", "first_no_inet", "first_auto"})
    flags[key] = false;
  return flags;
}

json default_upd_map() {
  const double last_show = datetime_from_civil({2001, 6, 12, 10, 49, 15});
  return {{"flexible_start", 0}, {"immediate_start", 0}, {"last_showFlex", last_show}};
}

void get_setting(Game& game) {
  Globals& g = game.g;
  g.setting = load_map_or_defaults(game, kSettingFile, default_setting());
  g.metrica = load_map_or_defaults(game, kMetricaFile, default_metrica());

  if (std::optional<json> upd = load_map(game, kUpdFile, default_upd_map())) {
    g.updMap = std::move(*upd);
    g.updMap["immediate_start"] = 0;
  } else {
    g.updMap = default_upd_map();
  }
  save_map(game, g.updMap, kUpdFile);

  g.music = g.setting["music"].get<double>();
  g.sound = g.setting["sound"].get<double>();
  g.current_mod = g.setting["lang"].get<std::string>();
  g.run_count = g.setting["run"].get<double>() + 1;
  g.setting["run"] = num_json(g.run_count);

  save_map(game, g.setting, kSettingFile);
  save_map(game, g.metrica, kMetricaFile);
}

void set_setting(Game& game) {
  Globals& g = game.g;
  if (!g.setting.is_object()) g.setting = default_setting();
  g.setting["sound"] = num_json(g.sound);
  g.setting["music"] = num_json(g.music);
  g.setting["lang"] = g.current_mod;
  save_map(game, g.setting, kSettingFile);
}

void set_sound(Game& game, double sound) {
  game.g.sound = sound;
  set_setting(game);
}

void set_music(Game& game, double music) {
  game.g.music = music;
  set_setting(game);
}

void set_current_mod(Game& game, const std::string& code) {
  game.g.current_mod = code;
  set_setting(game);
}

bool save_map(Game& game, const json& map, const std::string& file) {
  std::string error;
  if (game.storage().write_atomic(file, one_line(map), &error)) return true;
  game.debug_line("cannot save " + file + ": " + error);
  return false;
}

json save_struct(Game& game, const json& record, const std::string& path) {
  std::string error;
  if (!game.storage().write_atomic(path, one_line(record), &error))
    game.debug_line("cannot save " + path + ": " + error);
  return record;
}

std::optional<json> load_struct(Game& game, const std::string& path) {
  if (!game.storage().exists(path)) return std::nullopt;
  const std::optional<std::string> line = game.storage().read_first_line(path);
  if (!line) return std::nullopt;
  std::string error;
  if (json_too_deep(*line)) {
    error = "nested deeper than " + std::to_string(kJsonMaxDepth) + " levels";
  } else {
    try {
      return json::parse(*line);
    } catch (const json::exception& e) {
      error = e.what();
    }
  }
  sd(game, "Error load struct");
  sd(game, "left default struct");
  sd(game, error);
  return std::nullopt;
}

}  // namespace hp
