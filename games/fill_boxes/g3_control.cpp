#include "games/fill_boxes/g3_control.h"

#include <vector>

#include "audio/sound.h"
#include "audio/voice.h"
#include "core/game.h"
#include "core/routines.h"
#include "core/screen_flow.h"
#include "games/fill_boxes/g3_box.h"
#include "games/fill_boxes/g3_shape.h"
#include "games/helper.h"
#include "games/kit/turns.h"
#include "games/palette.h"

namespace hp {

namespace {
constexpr double kShapeX = 512;
constexpr double kAboveTop = 60;
}  // namespace

void g3_control::on_create() {
  Game& g = game<Game>();
  level = 0;
  comp_cnt = 0;
  prevShape = -1;
  odi = static_cast<double>(g.random().irandom_range(1, 3));
  alarm[kStartConveyor] = 2;
}

void g3_control::on_room_start() {
  Entity::on_room_start();
  // The hint timer is placed after the controller, so it is armed once all are there.
  Game& g = game<Game>();
  g.g.help = 0;
  arm_hint(g, kHintStart);
}

void g3_control::on_room_end() {
  if (trsSnd != kNoSound) game<Game>().audio().stop(trsSnd);
  trsSnd = kNoSound;
  Entity::on_room_end();
}

void g3_control::on_timer(int n) {
  Game& g = game<Game>();
  if (n == kStartConveyor) {
    trsSnd = snd(g, "snd_g3_transporter", 2, true);
    // The first box comes when the line has ended (at once when no voice can play).
    sndPlay(g, "en_g3_put_in_box", false, 0, this, kBoxCompleted);
    // Set from this timer's handler, kNextShape is counted down once in this same frame: one
    // more, so that the first shape comes 60 frames after this one.
    alarm[kNextShape] = kShapeEvery + 1;
  }
  if (n == kNextShape) {
    user_event(kPutShape);
    alarm[kNextShape] = kShapeEvery;
  }
}

void g3_control::on_user(int n) {
  if (n == kBoxCompleted) box_completed();
  if (n == kPutShape) put_shape();
}

int g3_control::boxes_in_use() const {
  if (level >= 3) return 4;
  if (level >= 1) return 2;
  return 1;
}

void g3_control::box_completed() {
  Game& g = game<Game>();
  // Counted always: the opening line counts as the first, so `comp_cnt` is one above the boxes
  // completed.
  count_turn_and_offer(g, comp_cnt, kOfferEvery, Counting::Always);
  if (comp_cnt > 2) level = 1;
  if (learning_step_done(g, comp_cnt - 1, kLearningBoxes) == Sequence::MovedOn) return;
  if (comp_cnt > 6) level = 3;
  for (int i = 0; i < boxes_in_use(); ++i) {
    const double bx = box_x[static_cast<size_t>(i)], by = box_y[static_cast<size_t>(i)];
    bool covered = false;
    for (const g3_box* b : g.all<g3_box>())
      if (b->point_on(bx, by, false)) covered = true;
    if (covered) continue;
    auto* b = g.create_at_depth<g3_box>(bx, by, g3_box::kDepth);
    b->choose_color();
  }
}

void g3_control::put_shape() {
  Game& g = game<Game>();
  auto* s = g.create_at_depth<g3_shape>(kShapeX, g.g.view_y - kAboveTop, g3_shape::kDepth);
  s->shape = static_cast<int>(irandom_ex(g.random(), kShapeCount - 1, {prevShape}));
  prevShape = s->shape;
  s->color = shape_color();
  s->user_event(g3_shape::kSetUp);
}

int g3_control::shape_color() {
  Game& g = game<Game>();
  Random& r = g.random();
  std::vector<int> open;
  for (const g3_box* b : g.all<g3_box>())
    if (b->open()) open.push_back(b->color);
  if (open.empty()) return static_cast<int>(r.irandom(kTaughtColors - 1));
  if (num_eq(odi, 0)) {
    odi = static_cast<double>(r.irandom_range(1, 4));
    return static_cast<int>(r.irandom(kTaughtColors - 1));
  }
  odi -= 1;
  return open[static_cast<size_t>(r.irandom(static_cast<int64_t>(open.size()) - 1))];
}

void g3_control::describe(nlohmann::json& f) const {
  HP_FIELDS(f, level, box_x, box_y, box_y_low, box_y_high, comp_cnt, prevShape, odi, trsSnd);
}

}  // namespace hp
