#include "ui/btn_parental.h"

#include "core/routines.h"
#include "core/screen_flow.h"
#include "parental/captcha.h"

namespace hp {

void btn_parental::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_btn_parental");
}

void btn_parental::on_user(int n) {
  Game& g = game<Game>();
  if (n == kClick) kit::captcha(g, *this, kConfirmed);
  if (n == kConfirmed) room_goto_ext(g, rm_parental, kFade, true);
}

}  // namespace hp
