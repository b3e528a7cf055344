#include "ui/btnGame.h"

#include <string>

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
  if (n != 15) return;
  Game& g = game<Game>();
  g.g.learn = g.input().key_held(Key::Shift);
  static constexpr RoomId kGames[] = {rm_g0_training, rm_g1_fillTruck, rm_g2_findColor,
                                      rm_g3_fillBoxes, rm_g4_drinkColors};
  const int i = static_cast<int>(index);
  if (i < 0 || i > 4) return;
  if (i == 0) g.g.learn = true;
  room_goto_ext(g, kGames[i], kPush, true);
}

void btnGame::describe(nlohmann::json& f) const {
  btn::describe(f);
  f["index"] = index;
}

}  // namespace hp
