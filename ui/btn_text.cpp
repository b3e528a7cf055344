/*
 * Starts the dip on a press that finds it idle, advances it each step and raises kClick when it
 * completes, with optional alignment at room start.
 */
#include "ui/btn_text.h"

#include "core/view_fit.h"

namespace hp {

void btn_text::on_press() {
  if (dip.idle()) dip.begin(image_xscale);
}

void btn_text::on_step() {
  if (dip.advance(*this)) user_event(kClick);
}

void btn_text::on_room_start() {
  mtObj::on_room_start();
  if (btn_auto_align) align_ui(game<Game>(), *this, static_cast<int>(btn_align_type));
}

void btn_text::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  dip.describe(f);
  HP_FIELDS(f, btn_auto_align, btn_align_type);
}

}  // namespace hp
