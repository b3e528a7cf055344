#include "ui/btn_parental.h"

#include "core/routines.h"
#include "core/screen_flow.h"

namespace hp {

void btn_parental::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_btn_parental");
}

void btn_parental::on_user(int n) {
  Game& g = game<Game>();
  // The click asks the parental question, which comes with the dialogs.
  if (n == 15) sd(g, "btn_parental: parental question");
  if (n == 14) room_goto_ext(g, rm_parental, kFade, true);
}

}  // namespace hp
