/*
 * Takes a shape from its first appearance through asking and being served or refused to its exit.
 * Animation ends and path ends drive it: a right glass leads to drinking, cheers and the run off
 * the screen, a wrong one to the head shake and the walk home. Both routes end by arming the
 * controller's timer for the next shape, so one that stopped short would halt the game. `moveIn`,
 * `moveOut` and `runOff` say which walk the single path is carrying, and the colours drawn are
 * kept apart from the final ones so that they can change gradually.
 */
#include "games/drink_colors/g4_shape.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "audio/sound.h"
#include "audio/voice.h"
#include "core/routines.h"
#include "games/drink_colors/g4_control.h"
#include "games/drink_colors/g4_juice.h"
#include "games/kit/piece_character.h"
#include "games/palette.h"

namespace hp {

namespace {
constexpr double kWalkHomeSpeed = 10;
constexpr double kWalkHomeRate = 1.4;
// From the stage at 524 the run ends at -88 or 1136, outside the 1024-wide room either way.
constexpr double kRunOffDistance = 612;
constexpr double kRunOffSpeed = 120;  // 12 units a frame rising to 18
constexpr double kRunOffRate = 1.6;
constexpr double kHappyFadeMs = 200;
constexpr double kWalkGain = 0.3;
constexpr int kCheers = 2;
constexpr int kFlickerEvery = 3;      // a new colour on every third frame of the head shake
constexpr double kPraiseAfter = 0.2;  // of the run-off path
constexpr int kNextAfterLeaving = 5;
constexpr int kNextAfterRefusing = 9;

ColorComponents mix(const ColorComponents& a, const ColorComponents& b, double c) {
  return {a.r + (b.r - a.r) * c, a.g + (b.g - a.g) * c, a.b + (b.b - a.b) * c};
}

nlohmann::json rgb(const ColorComponents& c) {
  return nlohmann::json::array({c.r, c.g, c.b});
}
}  // namespace

void g4_shape::on_create() {
  mtObj::on_create();
  mt_reach = true;  // a tap on its cap, hands or feet counts
}

double g4_shape::scale_for(double s) const {
  const auto& names = game<Game>().g.shape_name;
  const std::string name = shape >= 0 && static_cast<size_t>(shape) < names.size()
                               ? names[static_cast<size_t>(shape)]
                               : std::string();
  return character_scale(name, s);
}

void g4_shape::on_user(int n) {
  switch (n) {
    case kSetUp:
      set_up();
      break;
    case kTakeColour:
      take_colour();
      break;
    case kRefuse:
      refuse();
      break;
    case kDrinkUp:
      drink_up();
      break;
    case kWalkHome:
      walk_home();
      break;
    default:
      break;
  }
}

void g4_shape::set_up() {
  Game& g = game<Game>();
  const CharacterPaint paint = setup_character(g, *this, shape, color, kSetUpScale, "Appear1");
  final_body = paint.body;
  final_cap = paint.cap;
  drink = paint.body;
  colorless_body = body_components(g, kColorless);
  colorless_cap = cap_components(g, kColorless);
  // Drawn colourless until it drinks or shakes its head; the final colours are only kept for
  // later.
  body = colorless_body;
  cap = colorless_cap;
  // Each shape appears at its own pace; the end of that animation sets the speed back to 1.
  image_speed = g.random().random_range(1.2, 1.6);
}

void g4_shape::take_colour() {
  Game& g = game<Game>();
  final_body = body_components(g, color);
  final_cap = cap_components(g, color);
  drink = final_body;
}

void g4_shape::walk_path(double to_x, double to_y, double start_factor, double end_factor,
                         double path_speed) {
  auto p = std::make_shared<Path>();
  p->add_point(x, y, start_factor);
  p->add_point(to_x, to_y, end_factor);
  path_start(p, path_speed, true);
}

void g4_shape::walk_in(double to_x, double to_y) {
  set_animation("Run1");
  walk_path(to_x, to_y, 10, 8, 80);  // 8 units a frame falling to 6.4
  moveIn = true;
  depth -= 1;  // in front of the shapes that wait
}

void g4_shape::refuse() {
  set_animation("No2");
  // Cleared at once, so that during the head shake neither a tap nor a drop reaches this shape.
  target = false;
  trtl = 0;
}

void g4_shape::walk_home() {
  // The head shake leaves random colours behind. `color` keeps its last random value, and the
  // controller sets it anew before the next asking.
  body = colorless_body;
  cap = colorless_cap;
  set_animation("Run1");
  image_speed = kWalkHomeRate;
  walk_path(xstart, ystart, 100, 100, kWalkHomeSpeed);
  moveOut = true;
}

void g4_shape::drink_up() {
  set_animation("Drink1");
  snd(game<Game>(), "snd_g4_shape_drink", 2, false);
}

void g4_shape::run_off() {
  Game& g = game<Game>();
  const bool left = g.random().irandom(1) == 1;
  walk_path(x + (left ? -kRunOffDistance : kRunOffDistance), y, 10, 15, kRunOffSpeed);
  image_xscale = std::fabs(image_xscale) * (left ? -1 : 1);
  runOff = true;
  g.audio().fade(happy, 0, kHappyFadeMs);
  set_animation("Run1");
  image_speed = kRunOffRate;
}

void g4_shape::on_animation_end() {
  Game& g = game<Game>();
  const std::string name = animation();
  if (name == "Appear1") {
    image_speed = 1;
    set_animation("Idle1");
  } else if (name == "Drink1") {
    set_animation("Happy1");
    // From here the controller no longer counts this shape among those left to ask.
    coloured = true;
    body = final_body;
    cap = final_cap;
    happy = snd(g, "snd_gc_happy", 2, false);
  } else if (name == "Happy1") {
    // The first end counts 1 and cheers again; the second counts 2 and leads to the run-off.
    if (++happyCnt < kCheers) {
      set_animation("Happy1");
      return;
    }
    run_off();
  } else if (name == "No2") {
    user_event(kWalkHome);
  }
}

void g4_shape::on_step() {
  Game& g = game<Game>();
  mouth.step(g, *this);
  if (coloured) {
    // Only the last shape of a set is praised as it runs off, and only it keeps its footsteps.
    if (g.count<g4_shape>() > 1 || !runOff) return;
    if (!inspPlay && path.position > kPraiseAfter) {
      inspPlay = true;
      sndPlay(g, "en_gc_win_" + std::to_string(g.random().irandom_range(1, 3)));
    }
  }
  if (animation() == "Drink1") flow_colour_in();
  if (animation() == "No2") flicker();
  keep_walking_sound();
}

void g4_shape::flow_colour_in() {
  const double frames = anim_frames();
  const double p = frames > 0 ? anim_frame() / frames : 1;
  // The colour comes in over the middle half of the animation: 0 up to a quarter, 0.5 at the half,
  // 1 from three quarters on. With no frames p is 1 and the full colour shows.
  const double c = std::clamp((p - 0.25) * 2, 0.0, 1.0);
  body = mix(colorless_body, final_body, c);
  cap = mix(colorless_cap, final_cap, c);
}

void g4_shape::flicker() {
  if (++trtl < kFlickerEvery) return;
  trtl = 0;
  // This overwrites the colour that was asked for; by now the shape is no longer the target, so no
  // glass is compared with it.
  color = static_cast<int>(game<Game>().random().irandom(kTaughtColors - 1));
  take_colour();
  body = final_body;
  cap = final_cap;
}

void g4_shape::keep_walking_sound() {
  Game& g = game<Game>();
  if (animation() != "Run1" || g.audio().is_playing(walk)) return;
  walk = snd(g, "snd_gc_shape_walk", 2, false);
  g.audio().set_gain(walk, kWalkGain);
}

void g4_shape::on_end_step() {
  if (moveIn) face_the_way(bgScale, fgScale);
  if (moveOut) face_the_way(fgScale, bgScale);
}

void g4_shape::face_the_way(double from, double to) {
  // It grows walking in and shrinks walking home: between 0.26 and 0.44, halfway gives 0.35 before
  // the shape's own correction.
  const double s = scale_for(from + (to - from) * path.position);
  const double dx = x - xprevious;
  // Standing still for a frame, it keeps facing the way it faced.
  const double sign = dx < 0 ? -1 : dx > 0 ? 1 : (image_xscale < 0 ? -1 : 1);
  image_xscale = s * sign;
  image_yscale = s;
}

void g4_shape::on_path_end() {
  Game& g = game<Game>();
  g4_control* control = g.first<g4_control>();
  const double sign = image_xscale < 0 ? -1 : 1;
  if (moveIn) {
    image_xscale = scale_for(fgScale) * sign;
    image_yscale = scale_for(fgScale);
    set_animation("Idle1");
    moveIn = false;
    g.audio().stop(walk);
    say_colour();
    // The glasses are unlocked only now, when the shape has arrived and can take one.
    set_glasses_busy(g, false);
    if (control) control->user_event(g4_control::kRestartHint);
  } else if (moveOut) {
    image_xscale = scale_for(bgScale) * sign;
    image_yscale = scale_for(bgScale);
    set_animation("Idle1");
    image_speed = 1;
    moveOut = false;
    depth += 1;  // back behind the next one that walks in
    if (control) control->alarm[g4_control::kCallNextTarget] = kNextAfterRefusing;
  } else if (runOff) {
    if (control) control->alarm[g4_control::kCallNextTarget] = kNextAfterLeaving;
    destroy();
  }
}

void g4_shape::say_colour() {
  Game& g = game<Game>();
  // `color` must be a valid index here; the controller took it from a glass before the walk in.
  snd_voice* line = sndPlay(g, "en_g4_" + g.g.color_name[static_cast<size_t>(color)]);
  // Without a voice line the handle is emptied, so a later tap does not take an old line for one
  // still being spoken.
  tksnd = line ? Handle<snd_voice>(line->ref()) : Handle<snd_voice>();
  mouth.follow(line);
}

bool g4_shape::saying_colour() const {
  Game& g = game<Game>();
  const snd_voice* line = g.get(tksnd);
  return line && !line->audio_ended && g.audio().is_playing(line->sound);
}

void g4_shape::on_press() {
  Game& g = game<Game>();
  // A tap repeats the colour only for the asking shape at rest, and not while the row is locked,
  // as when a glass is held or sliding home.
  if (!target || moveIn || moveOut || coloured || animation() != "Idle1") return;
  for (const g4_juice* j : g.all<g4_juice>())
    if (j->busy) return;
  if (saying_colour()) return;
  say_colour();
}

void g4_shape::on_draw() {
  draw_character(game<Game>(), *this, CharacterPaint{body, cap, drink});
}

void g4_shape::describe(nlohmann::json& f) const {
  mtObj::describe(f);
  describe_piece_character(f, *this, shape, color);
  HP_FIELDS(f, target, moveIn, moveOut, runOff, coloured, happyCnt, trtl, inspPlay, bgScale,
            fgScale);
  HP_FIELDS_AS(f, field_ref, tksnd);
  HP_FIELDS_AS(f, rgb, body, cap, drink);
  f["speaking"] = mouth.speaking();
}

}  // namespace hp
