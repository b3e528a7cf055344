/*
 * Plays one character's turn as a chain of events. The end of "Appear1" asks for speech, the
 * colour's sound carries kSayNext so that the shape follows, and the shape's sound carries
 * kSpoken, which asks the controller for the next character. A press runs the same chain again
 * from the entrance.
 */
#include "games/training/g0_shape.h"

#include "audio/sound.h"
#include "audio/voice.h"
#include "games/helper.h"
#include "games/training/g0_blot.h"
#include "games/training/g0_control.h"

namespace hp {

namespace {
constexpr double kScale = 0.36;
constexpr int kSilentSpeech = 20;  // with sound off, the pause that stands for the speech
}  // namespace

void g0_shape::on_create() {
  mtObj::on_create();
  mt_reach = true;  // a tap on its cap, hands or feet counts
}

void g0_shape::on_user(int n) {
  if (n == kSetUp) set_up();
  if (n == kSayNext) say_next();
  if (n == kSpoken) {
    if (g0_control* c = world().first<g0_control>()) c->user_event(g0_control::kNextCharacter);
  }
}

void g0_shape::set_up() {
  Game& g = game<Game>();
  paint = setup_character(g, *this, shape, color, kScale, "");
  image_speed = 0;
  busy = true;
}

void g0_shape::on_animation_end() {
  // Other animations also end here; only the entrance may start the speech.
  if (animation() != "Appear1") return;
  set_animation("Idle1");
  user_event(kSayNext);
}

void g0_shape::say_next() {
  Game& g = game<Game>();
  // plaCol separates the two passes: it is raised before the colour plays, so the next kSayNext
  // reaches the shape. With sound off it stays false, and one alarm of 20 stands for both words
  // before kSpoken.
  if (!plaCol) {
    if (g.g.sound) {
      plaCol = true;
      mouth.follow(sndPlay(g, "en_gc_" + g.g.color_name[static_cast<size_t>(color)], false, 0, this,
                           kSayNext));
    } else {
      alarm[kSilentSpeechEnd] = kSilentSpeech;
    }
    return;
  }
  mouth.follow(
      sndPlay(g, "en_gc_" + g.g.shape_name[static_cast<size_t>(shape)], false, 0, this, kSpoken));
}

void g0_shape::on_step() {
  mouth.step(game<Game>(), *this);
}

void g0_shape::on_timer(int n) {
  if (n == kSilentSpeechEnd) user_event(kSpoken);
}

void g0_shape::on_press() {
  if (busy) return;
  Game& g = game<Game>();
  for (g0_blot* b : g.all<g0_blot>()) b->busy = true;
  busy = true;
  // Without this the replay would skip the colour and say only the shape.
  plaCol = false;
  set_animation("Appear1");
  snd(g, "snd_gc_shape_appears", 2, false);
  arm_hint(g, kHintRearm);
  cancel_hint(g);
}

void g0_shape::on_draw() {
  draw_character(game<Game>(), *this, paint);
}

void g0_shape::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  HP_FIELDS(f, ind, shape, color, show, busy, plaCol);
  f["speaking"] = mouth.speaking();
}

}  // namespace hp
