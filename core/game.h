#pragma once
// The game: the runtime's world plus the game's globals and its image cache.
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ad_service.h"
#include "core/analytics_service.h"
#include "core/asset_pack_service.h"
#include "core/game_hooks.h"
#include "core/game_screens.h"
#include "core/remote_config_service.h"
#include "core/rooms.h"
#include "runtime/colorize_shader.h"
#include "runtime/world.h"

namespace hp {

// Globals shared by many parts of the game, under the game's names.
struct Globals {
  // start-up
  bool remote_init = false;
  double ad = 1;
  RoomId room_next_ = kNoRoom;
  RoomId room_pre = kNoRoom;
  std::string project_directory;
  std::deque<ImageId> load_res;  // the image cache's release queue
  bool learn = false;
  double target_x = -50000, target_y = 0;
  double shape_x = 0, shape_y = 0;  // where the drink game's hand drags to
  double help = 0;
  double game_complete = 0;
  double show_age_window = 0;
  std::vector<std::string> allowed_metrica_folders;
  // The shared interface text images, slots 0 to 20 (kNoImage where a slot is empty).
  std::array<ImageId, 21> spr_text = [] {
    std::array<ImageId, 21> a;
    a.fill(kNoImage);
    return a;
  }();

  // analytics
  double visited_room_counter = 0;
  // The record of screens seen on this installation: {"rooms": {name: 1}, "file_name": ...}.
  nlohmann::json discovered_struct = nlohmann::json::object();
  // The sound session: handles of sounds started through snd; it exists only after ss_start.
  std::optional<std::deque<SoundId>> sound_session;

  // saved maps and the values loaded from them
  nlohmann::json setting = nlohmann::json::object();
  nlohmann::json metrica = nlohmann::json::object();
  nlohmann::json updMap = nlohmann::json::object();
  double music = 1, sound = 1;
  std::string current_mod = "XX";
  // A pack download under way was started without a tap (first run, or the retry).
  bool auto_lang = false;
  double run_count = 0;

  // palette tables (filled by start-up)
  std::vector<double> colors, cap_colors;
  std::vector<std::string> color_name, shape_name;

  // the visible area
  double ref_width = 1024, ref_height = 575, max_width = 1440, max_height = 800;
  double game_width = 1024, game_height = 575, view_x = 0, view_y = 0;
  double display_w = 1024, display_h = 575;
};

// The game. Its rooms, table rows and hooks are filled by the game's wiring (app/wiring.h)
// right after it is made.
class Game : public World {
 public:
  explicit Game(WorldServices services);

  Globals g;
  // --launch ROOM: where start-up goes instead of the menu or the language screen.
  RoomId launch_room = kNoRoom;
  // The game screens, one row per game (core/game_screens.h); filled before the rooms.
  GameScreens screens;
  // What core/ asks of the folders above it; filled by the game's wiring with the rooms.
  GameHooks hooks;

  // Outside services (null where a run has none, as in some tests).
  std::unique_ptr<AnalyticsService> analytics;
  std::unique_ptr<RemoteConfigService> remote_config;
  std::unique_ptr<AdService> ads;
  std::unique_ptr<AssetPackService> packs;
  // The characters' recolouring shader (its uniforms hold only during one draw).
  ColorizeShader shd_spColorize_;
  // The image cache: cache name -> image (see loadSprite).
  std::unordered_map<std::string, ImageId> sprite_cache;

  nlohmann::json globals_json() const override;
  // A room id as a JSON value: its name, or null for none.
  nlohmann::json room_json(RoomId r) const;

 protected:
  void before_room_end(RoomId ending) override;
};

}  // namespace hp
