#include "core/game.h"

#include "runtime/number.h"

namespace hp {

Game::Game(WorldServices services) : World(std::move(services)) {}

nlohmann::json Game::room_json(RoomId r) const {
  if (r == kNoRoom) return nullptr;
  return room_name(r);
}

void Game::before_room_end(RoomId ending) {
  // The screen after the intermediate screen still sees the screen before it.
  if (ending != rm_free_res && ending != kNoRoom) g.room_pre = ending;
}

nlohmann::json Game::globals_json() const {
  nlohmann::json j = nlohmann::json::object();
  const auto image_names = [this](const auto& ids) {
    nlohmann::json names = nlohmann::json::array();
    for (ImageId id : ids) {
      const Image* img = const_cast<Game*>(this)->images().get(id);
      names.push_back(img ? nlohmann::json(img->name) : nlohmann::json(nullptr));
    }
    return names;
  };
  // How each kind of global shows in the state answer (core/game.h).
#define HP_GLOBAL_JSON_value(name) j[#name] = g.name;
#define HP_GLOBAL_JSON_room(name) j[#name] = room_json(g.name);
#define HP_GLOBAL_JSON_images(name) j[#name] = image_names(g.name);
#define HP_GLOBAL_JSON_unlisted(name)
#define HP_GLOBAL_JSON(kind, type, name, init) HP_GLOBAL_JSON_##kind(name)
  HP_GAME_GLOBALS(HP_GLOBAL_JSON)
#undef HP_GLOBAL_JSON
#undef HP_GLOBAL_JSON_unlisted
#undef HP_GLOBAL_JSON_images
#undef HP_GLOBAL_JSON_room
#undef HP_GLOBAL_JSON_value
  normalize_numbers(j);
  return j;
}

}  // namespace hp
