/*
 * Remembers the room that was left last and writes the game's globals out as one JSON object.
 * Rooms and images go out by name instead of by id, with null where there is none. The object is
 * built afresh on each call, so it shows the values of that moment.
 */
#include "core/game.h"

#include "runtime/number.h"

namespace hp {

Game::Game(WorldServices services) : World(std::move(services)) {}

nlohmann::json Game::room_json(RoomId r) const {
  if (r == kNoRoom) return nullptr;
  return room_name(r);
}

// Going from rm_menu through rm_free_res to rm_g1_fillTruck leaves room_pre at rm_menu, because
// the second ending is skipped.
void Game::before_room_end(RoomId ending) {
  // The screen after the intermediate screen still sees the screen before it.
  if (ending != rm_free_res && ending != kNoRoom) g.room_pre = ending;
}

nlohmann::json Game::globals_json() const {
  nlohmann::json j = nlohmann::json::object();
  j["remote_init"] = g.remote_init;
  j["ad"] = g.ad;
  j["room_next_"] = room_json(g.room_next_);
  j["room_pre"] = room_json(g.room_pre);
  j["project_directory"] = g.project_directory;
  nlohmann::json queue = nlohmann::json::array();
  for (ImageId id : g.load_res) {
    // The cast is needed because this method is const. An id without an image still adds a null,
    // so the list keeps the queue's length and order.
    const Image* img = const_cast<Game*>(this)->images().get(id);
    queue.push_back(img ? nlohmann::json(img->name) : nlohmann::json(nullptr));
  }
  j["load_res"] = queue;
  nlohmann::json texts = nlohmann::json::array();
  // Empty slots are written too, so index 20 in the JSON is slot 20 of the array.
  for (ImageId id : g.spr_text) {
    const Image* img = const_cast<Game*>(this)->images().get(id);
    texts.push_back(img ? nlohmann::json(img->name) : nlohmann::json(nullptr));
  }
  j["spr_text"] = texts;
  j["learn"] = g.learn;
  j["target_x"] = g.target_x;
  j["target_y"] = g.target_y;
  j["help"] = g.help;
  j["shape_x"] = g.shape_x;
  j["shape_y"] = g.shape_y;
  j["game_complete"] = g.game_complete;
  j["show_age_window"] = g.show_age_window;
  j["allowed_metrica_folders"] = g.allowed_metrica_folders;
  j["visited_room_counter"] = g.visited_room_counter;
  j["discovered_struct"] = g.discovered_struct;
  j["setting"] = g.setting;
  j["metrica"] = g.metrica;
  j["updMap"] = g.updMap;
  j["music"] = g.music;
  j["sound"] = g.sound;
  j["current_mod"] = g.current_mod;
  j["auto_lang"] = g.auto_lang;
  j["run_count"] = g.run_count;
  j["colors"] = g.colors;
  j["cap_colors"] = g.cap_colors;
  j["color_name"] = g.color_name;
  j["shape_name"] = g.shape_name;
  j["ref_width"] = g.ref_width;
  j["ref_height"] = g.ref_height;
  j["max_width"] = g.max_width;
  j["max_height"] = g.max_height;
  j["game_width"] = g.game_width;
  j["game_height"] = g.game_height;
  j["view_x"] = g.view_x;
  j["view_y"] = g.view_y;
  j["display_w"] = g.display_w;
  j["display_h"] = g.display_h;
  // Must come after the last field, since it works on the finished object: a whole real such as
  // 1024.0 is then written as 1024.
  normalize_numbers(j);
  return j;
}

}  // namespace hp
