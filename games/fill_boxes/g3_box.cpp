/*
 * Runs a box from fading in to leaving, driven by other classes: the controller calls
 * choose_color() after creating it, and dropped shapes enter themselves in `placed` and raise
 * `fill`. A landing shape sends kLeave, which starts the way out; while `busy`, each end step
 * carries the shapes along. The end of the path clears everything away and reports to the
 * controller.
 */
#include "games/fill_boxes/g3_box.h"

#include <algorithm>
#include <vector>

#include "audio/voice.h"
#include "core/game.h"
#include "core/routines.h"
#include "core/screen_flow.h"
#include "games/fill_boxes/g3_boxTop.h"
#include "games/fill_boxes/g3_control.h"
#include "games/fill_boxes/g3_shape.h"
#include "games/palette.h"

namespace hp {

namespace {
constexpr double kFadeIn = 0.1;
constexpr double kLeaveBy = 400;
constexpr double kLeaveSpeed = 20;
constexpr double kPraiseFrom = 0.3;  // of its way out
constexpr double kCentreX = 512;
// The boxes after which the leaving box praises the child (`comp_cnt` while it leaves).
constexpr double kPraised[] = {2, 6, 8, 12, 16, 20, 28, 36, 48, 58, 70, 82};
constexpr double kLearningPraised = 3;
}  // namespace

void draw_tinted_in_two(Game& game, const Entity& e, double x, double y) {
  Draw& d = game.draw();
  d.sprite(e.sprite_index, 1, x, y, e.image_xscale, e.image_yscale, e.image_angle, e.image_blend,
           e.image_alpha);
  d.sprite(e.sprite_index, 0, x, y, e.image_xscale, e.image_yscale, e.image_angle, 0xFFFFFF,
           e.image_alpha);
}

void g3_box::on_create() {
  Game& g = game<Game>();
  sprite_index = g.images().sprite("spr_g3_box");
  image_speed = 0;
  image_alpha = 0;
  depth = kDepth;
  const std::vector<double> order = irandom_arr(g.random(), 0, maxFill - 1, maxFill);
  for (size_t i = 0; i < r_pla.size(); ++i) r_pla[i] = static_cast<int>(order[i]);
  auto* top = g.create_at_depth<g3_boxTop>(x, y + g3_boxTop::kBelowBox, kTopDepth);
  // Each holds a ref to the other: the layer to follow its box, the box to destroy its layer.
  top->box = ref();
  boxTop = top->ref();
}

void g3_box::choose_color() {
  Game& g = game<Game>();
  // This box is open too, so its 0 goes into `taken` and grey cannot be drawn. With open boxes of
  // 2 and 5, `taken` holds 0, 2 and 5; a full box still leaving no longer blocks its colour.
  color = 0;
  std::vector<double> taken;
  for (const g3_box* b : g.all<g3_box>())
    if (b->open()) taken.push_back(b->color);
  color = static_cast<int>(
      irandom_ex_(g.random(), kTaughtColors - 1, taken, static_cast<int64_t>(taken.size())));
  image_blend = palette_blend(g, color);
}

int g3_box::free_slot() const {
  // With `r_pla` 3, 0, 4, 1, 2 and only slot 3 filled, this gives 0.
  for (int slot : r_pla)
    if (placed[static_cast<size_t>(slot)].empty()) return slot;
  return -1;
}

void g3_box::on_step() {
  if (image_alpha < 1) image_alpha = std::min(1.0, image_alpha + kFadeIn);
  if (busy && path.active() && path.position >= kPraiseFrom) praise_once();
}

void g3_box::praise_once() {
  if (inspPlay) return;
  Game& g = game<Game>();
  const g3_control* c = g.first<g3_control>();
  if (!c) return;
  // `comp_cnt` includes the opening line, so with one box completed it is 2 while the second
  // leaves.
  const bool praised = std::any_of(std::begin(kPraised), std::end(kPraised),
                                   [&](double n) { return num_eq(n, c->comp_cnt); });
  if (!praised && !(g.g.learn && num_eq(c->comp_cnt, kLearningPraised))) return;
  inspPlay = true;
  sndPlay(g, "en_gc_win_" + std::to_string(g.random().irandom_range(1, 3)));
}

void g3_box::on_end_step() {
  if (!busy) return;
  // The shapes in the box travel with it.
  for (size_t slot = 0; slot < placed.size(); ++slot)
    if (Entity* s = world().resolve(placed[slot])) {
      s->x = x + pl_x[slot];
      s->y = y + pl_y[slot];
    }
}

void g3_box::on_user(int n) {
  if (n == kLeave) leave();
}

void g3_box::leave() {
  // Every landing shape sends kLeave to all boxes; those not yet full, or already leaving, stop
  // here.
  if (busy || fill < maxFill) return;
  busy = true;
  auto way = std::make_shared<Path>();
  way->add_point(x, y);
  // A box at 844 ends at 1244, one at 180 at -220.
  way->add_point(x < kCentreX ? x - kLeaveBy : x + kLeaveBy, y);
  path_start(way, kLeaveSpeed, true);
}

void g3_box::on_path_end() {
  if (Entity* top = world().resolve(boxTop)) top->destroy();
  for (EntityRef r : placed)
    if (Entity* s = world().resolve(r)) s->destroy();
  destroy();
  if (g3_control* c = game<Game>().first<g3_control>()) c->user_event(g3_control::kBoxCompleted);
}

void g3_box::on_draw() {
  draw_tinted_in_two(game<Game>(), *this, x, y);
}

void g3_box::describe(nlohmann::json& f) const {
  HP_FIELDS(f, color, fill, maxFill, r_pla, pl_x, pl_y, busy, inspPlay);
  HP_FIELDS_AS(f, field_ref, boxTop);
  HP_FIELDS_AS(f, field_refs, placed);
}

}  // namespace hp
