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

// The shared interface text images, slots 0 to 20 (kNoImage where a slot is empty).
using TextSlots = std::array<ImageId, 21>;
inline TextSlots no_text_slots() {
  TextSlots slots;
  slots.fill(kNoImage);
  return slots;
}
using SoundSession = std::optional<std::deque<SoundId>>;

// Globals shared by many parts of the game, under the game's names: each one listed once, as
// X(kind, type, name, default), for the struct below and for the state answer. The kind says how
// the state answer shows it: `value` as it is held, `room` by the room's name, `images` as the
// list of the images' names, `unlisted` not at all.
#define HP_GAME_GLOBALS(X)                                                                   \
  /* start-up */                                                                             \
  X(value, bool, remote_init, false)                                                         \
  X(value, double, ad, 1)                                                                    \
  X(room, RoomId, room_next_, kNoRoom)                                                       \
  X(room, RoomId, room_pre, kNoRoom)                                                         \
  X(value, std::string, project_directory, {})                                               \
  /* the image cache's release queue */                                                      \
  X(images, std::deque<ImageId>, load_res, {})                                               \
  X(value, bool, learn, false)                                                               \
  X(value, double, target_x, -50000)                                                         \
  X(value, double, target_y, 0)                                                              \
  /* where the drink game's hand drags to */                                                 \
  X(value, double, shape_x, 0)                                                               \
  X(value, double, shape_y, 0)                                                               \
  X(value, double, help, 0)                                                                  \
  X(value, double, game_complete, 0)                                                         \
  X(value, double, show_age_window, 0)                                                       \
  X(value, std::vector<std::string>, allowed_metrica_folders, {})                            \
  X(images, TextSlots, spr_text, no_text_slots())                                            \
  /* analytics */                                                                            \
  X(value, double, visited_room_counter, 0)                                                  \
  /* screens seen on this installation: {"rooms": {name: 1}, "file_name": ...} */            \
  X(value, nlohmann::json, discovered_struct, nlohmann::json::object())                      \
  /* the sound session: sounds started through snd; none before ss_start */                  \
  X(unlisted, SoundSession, sound_session, {})                                               \
  /* saved maps and the values loaded from them (change sound, music and current_mod through \
     the setters of core/saved_state.h, which keep the settings in step) */                  \
  X(value, nlohmann::json, setting, nlohmann::json::object())                                \
  X(value, nlohmann::json, metrica, nlohmann::json::object())                                \
  X(value, nlohmann::json, updMap, nlohmann::json::object())                                 \
  X(value, double, music, 1)                                                                 \
  X(value, double, sound, 1)                                                                 \
  X(value, std::string, current_mod, "XX")                                                   \
  /* a pack download under way was started without a tap (first run, or the retry) */        \
  X(value, bool, auto_lang, false)                                                           \
  X(value, double, run_count, 0)                                                             \
  /* palette tables (filled by start-up) */                                                  \
  X(value, std::vector<double>, colors, {})                                                  \
  X(value, std::vector<double>, cap_colors, {})                                              \
  X(value, std::vector<std::string>, color_name, {})                                         \
  X(value, std::vector<std::string>, shape_name, {})                                         \
  /* the visible area */                                                                     \
  X(value, double, ref_width, 1024)                                                          \
  X(value, double, ref_height, 575)                                                          \
  X(value, double, max_width, 1440)                                                          \
  X(value, double, max_height, 800)                                                          \
  X(value, double, game_width, 1024)                                                         \
  X(value, double, game_height, 575)                                                         \
  X(value, double, view_x, 0)                                                                \
  X(value, double, view_y, 0)                                                                \
  X(value, double, display_w, 1024)                                                          \
  X(value, double, display_h, 575)

struct Globals {
#define HP_GLOBAL_MEMBER(kind, type, name, init) type name = init;
  HP_GAME_GLOBALS(HP_GLOBAL_MEMBER)
#undef HP_GLOBAL_MEMBER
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
