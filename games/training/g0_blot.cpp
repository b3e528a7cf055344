#include "games/training/g0_blot.h"

#include <algorithm>

#include "audio/voice.h"
#include "games/training/g0_control.h"

namespace hp {

namespace {
constexpr double kFadeStep = 0.04;  // in over 25 frames
}

void g0_blot::on_create() {
  btn::on_create();
  sprite_index = world().images().sprite("spr_g0_blot");
  image_speed = 0;
}

void g0_blot::on_press() {
  if (busy) return;
  btn::on_press();
}

void g0_blot::on_step() {
  btn::on_step();
  if (image_alpha >= 1) return;
  // Twenty-five steps of 0.04 must land on 1, whatever the rounding.
  image_alpha = std::min(1.0, image_alpha + kFadeStep + 1e-9);
  if (image_alpha >= 1) {
    image_alpha = 1;
    if (g0_control* c = world().first<g0_control>()) c->user_event(g0_control::kNextCharacter);
  }
}

void g0_blot::on_user(int n) {
  if (n != kClick) return;
  Game& g = game<Game>();
  // A character pressed during the dip speaks instead; and its last name line may still play.
  if (busy || world().resolve(namsnd)) return;
  const size_t frame = static_cast<size_t>(image_index);
  if (frame >= g.g.color_name.size()) return;
  if (snd_voice* v = sndPlay(g, "en_gc_" + g.g.color_name[frame])) namsnd = v->ref();
}

void g0_blot::describe(nlohmann::json& f) const {
  btn::describe(f);
  HP_FIELDS(f, color, busy);
  HP_FIELDS_AS(f, field_ref, namsnd);
}

}  // namespace hp
