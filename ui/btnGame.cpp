#include "ui/btnGame.h"

#include <string>

#include "core/game_screens.h"
#include "core/routines.h"
#include "core/screen_flow.h"

namespace hp {

void btnGame::on_create() {
  btn::on_create();
  btn_auto_align = false;
  std::string digits;
  for (char c : type_name())
    if (c >= '0' && c <= '9') digits += c;
  index = f_real(digits);
  sprite_index = world().images().sprite("spr_btn_game" + digits);
}

void btnGame::on_user(int n) {
  if (n != kClick) return;
  Game& g = game<Game>();
  g.g.learn = g.input().key_held(Key::Shift);
  // The buttons follow the rows of the table of game screens; the first starts the learning
  // sequence.
  const auto& games = g.screens.rows();
  const int i = static_cast<int>(index);
  if (i < 0 || i >= static_cast<int>(games.size())) return;
  if (i == 0) g.g.learn = true;
  room_goto_ext(g, games[static_cast<size_t>(i)].room, kPush, true);
}

void btnGame::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS(f, index);
}

}  // namespace hp
