#include "core/startupset.h"

#include "core/game.h"
#include "core/saved_state.h"

#ifndef HUEPALS_SOURCE_DIR
#define HUEPALS_SOURCE_DIR ""
#endif

namespace hp {

const char* get_project_dir(Game& game) {
  return game.device().is_desktop() ? HUEPALS_SOURCE_DIR : "";
}

void startupset(Game& game) {
  Globals& g = game.g;
  // The phone builds initialise their platform extensions here (one call without arguments,
  // one given the project name); the desktop build has none and nothing depends on them.
  game.random().seed_with(game.seed_fixed() ? game.fixed_seed() : game.device().clock_seed());
  game.device().set_power_saving(false);
  // The ad-free edition never shows an ad.
  g.ad = game.settings().get_bool("ads_free_edition") ? 0 : 1;
  g.room_next_ = kNoRoom;
  g.project_directory = get_project_dir(game);
  g.load_res.clear();
  get_setting(game);
  g.learn = false;
  g.target_x = -50000;
  g.target_y = 0;
  const auto it = g.setting.find("game_complete");
  g.game_complete = it != g.setting.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace hp
