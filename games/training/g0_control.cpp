/*
 * Runs the training screen as a chain of user events. Two timers lead to kSetUpColour, which
 * creates the blot and a row of hidden characters; the blot's finished fade raises kNextCharacter,
 * and each such event reveals one character. When none is left the screen is released for presses
 * and the Next button appears. Its click raises kNextColour, which starts the chain again or
 * leaves for the next screen.
 */
#include "games/training/g0_control.h"

#include "audio/sound.h"
#include "core/game_screens.h"
#include "core/routines.h"
#include "core/screen_flow.h"
#include "games/helper.h"
#include "games/palette.h"
#include "games/training/g0_blot.h"
#include "games/training/g0_btnNext.h"
#include "games/training/g0_shape.h"

namespace hp {

namespace {
constexpr double kBlotTopBelowView = 100;
constexpr double kRowY = 432;
constexpr double kFirstColumnX = 102.4, kColumnStep = 204.8;
constexpr double kNextX = 959, kNextY = 260;
}  // namespace

void g0_control::on_create() {
  Game& g = game<Game>();
  col_ind = 0;
  // The range ends at 10, which leaves out the colorless entry, 11.
  colors = irandom_arr(g.random(), 0, kTaughtColors - 1, kTaughtColors);
  alarm[kFirstPause] = 1;
}

void g0_control::on_timer(int n) {
  // The first colour comes after the same pause whether sound is on or off.
  if (n == kFirstPause) alarm[kFirstColour] = 20;
  if (n == kFirstColour) user_event(kSetUpColour);
}

void g0_control::on_user(int n) {
  if (n == kSetUpColour) set_up_colour();
  if (n == kNextCharacter) next_character();
  if (n == kNextColour) next_colour();
}

void g0_control::set_up_colour() {
  Game& g = game<Game>();
  shapes = irandom_arr(g.random(), 0, kShapeCount - 1, kShapeCount);
  const int color = static_cast<int>(colors[static_cast<size_t>(col_ind)]);

  auto* b = create_entity<g0_blot>(g, 512, 50);
  b->color = color;
  // The blot's picture frame is the colour number, and g0_blot reads it back to choose the spoken
  // name.
  b->image_index = color;
  b->image_alpha = 0;
  // Shifts the blot so that the top of its box, not its origin, lies 100 below the view's top.
  // With view_y 0 and a box top of 10 it moves down 90.
  if (const auto box = b->bbox()) b->y += g.g.view_y + kBlotTopBelowView - box->top;
  blot = b->ref();

  std::vector<g0_shape*> row;
  for (int i = 0; i < kShapeCount; ++i) {
    // The centres run 102.4, 307.2, 512, 716.8 and 921.6, evenly spaced around the blot's x of
    // 512.
    auto* s = create_entity<g0_shape>(g, kFirstColumnX + kColumnStep * i, kRowY);
    s->ind = i;
    s->shape = static_cast<int>(shapes[static_cast<size_t>(i)]);
    s->color = color;
    s->visible = false;
    row.push_back(s);
  }
  // A separate loop, so set-up starts only when all five exist with their index, shape and colour
  // filled in.
  for (g0_shape* s : row) s->user_event(g0_shape::kSetUp);
}

void g0_control::next_character() {
  Game& g = game<Game>();
  g0_shape* next = nullptr;
  // Picks the lowest index not yet shown, so the row appears from left to right whatever order the
  // entities are listed in.
  for (g0_shape* s : g.all<g0_shape>())
    if (!s->show && (!next || s->ind < next->ind)) next = s;
  if (!next) {
    release_screen();
    return;
  }
  next->image_speed = 1;
  next->visible = true;
  next->set_animation("Appear1");
  // Marks the character as taken; without it the next event would pick the same one again.
  next->show = true;
  snd(g, "snd_gc_shape_appears", 2, false);
}

void g0_control::release_screen() {
  Game& g = game<Game>();
  for (g0_shape* s : g.all<g0_shape>()) s->busy = false;
  // A further kNextCharacter event after the last character lands here again and must not add a
  // second button or rearm the hint.
  if (!g.exists<g0_btnNext>()) {
    create_entity<g0_btnNext>(g, kNextX, kNextY);
    arm_hint(g, kHintFirst);
  }
  for (g0_blot* b : g.all<g0_blot>()) b->busy = false;
}

void g0_control::next_colour() {
  Game& g = game<Game>();
  ++col_ind;
  // After the eleventh colour col_ind is 11, past the end of colors, so this must return before
  // set_up_colour reads it.
  if (col_ind > kTaughtColors - 1) {
    if (const GameScreen* row = current_game_screen(g)) room_goto_ext(g, row->next, kPush, true);
    return;
  }
  // The old row goes before the new one is built, because next_character and release_screen work
  // on every g0_shape they find.
  for (g0_blot* b : g.all<g0_blot>()) b->destroy();
  for (g0_shape* s : g.all<g0_shape>()) s->destroy();
  user_event(kSetUpColour);
}

void g0_control::describe(nlohmann::json& f) const {
  HP_FIELDS(f, colors, col_ind, shapes);
  HP_FIELDS_AS(f, field_ref, blot);
}

}  // namespace hp
