/*
 * Runs the rounds as a chain of numbered user events, which on_user turns into calls. new_truck
 * creates the truck, fills shapes, sets out the first pieces and arms the timer that marks the
 * targets. After that the controller waits: a piece being loaded raises kBringInTwo, and the
 * departing truck raises kTruckLeft, which leads back to kNewTruck. color_ind is the current
 * truck's place in colors, and curPos is the index in shapes of the next piece to bring in.
 */
#include "games/fill_truck/g1_control.h"

#include <cmath>

#include "ads/adsZone.h"
#include "audio/sound.h"
#include "audio/voice.h"
#include "core/routines.h"
#include "core/screen_flow.h"
#include "games/fill_truck/g1_shape.h"
#include "games/fill_truck/g1_truck.h"
#include "games/helper.h"
#include "games/kit/random_layout.h"
#include "games/kit/turns.h"
#include "games/palette.h"
#include "ui/btn.h"

namespace hp {

namespace {
constexpr double kTruckX = 798;
constexpr double kTruckAboveBottom = 4;
constexpr double kWaitingX = -512, kWaitingY = -512;
// With sound off, the pause that stands for the instruction: 20 frames after kSayInstruction,
// so the first truck comes 22 frames after the screen starts. Set from kSayInstruction's
// handler, kFirstTruck is already counted down once in that same frame, hence one more.
constexpr int kSilentStart = 20 + 1;
constexpr int kMarkAfter = 60;  // 2 s after a truck's set-up
constexpr int kLearningTrucks = 4;
constexpr double kOfferEvery = 5;  // of the colour position: trucks 5, 10, 11, 16, ...
constexpr double kWalkInSpeed = 16;
constexpr double kScreenWidth = 1024;
constexpr const char* kLayoutError =
    "ERROR!! Shapes completly not fit in to the room space! Exiting game!";

// A walk-in keeps to the one height y and ends at a random x between to_lo and to_hi.
struct WalkIn {
  double from_x, y, to_lo, to_hi;
};
// The first of two comes in from the left on the lower line, the second from the right higher.
constexpr WalkIn kWalkIns[2] = {{-512, 350, 160, 260}, {1512, 220, 800, 900}};
}  // namespace

void g1_control::on_create() {
  Game& g = game<Game>();
  colors = irandom_arr(g.random(), 0, kTaughtColors - 1, kTaughtColors);
  color_ind = 0;
  curPos = 0;
  rel_cnt = 0;
  alarm[kSayInstruction] = 2;
}

void g1_control::on_room_start() {
  Entity::on_room_start();
  // The screen's hint timer is placed after the controller, so it is armed once all are there.
  Game& g = game<Game>();
  g.g.help = 0;
  arm_hint(g, kHintStart);
}

void g1_control::on_timer(int n) {
  Game& g = game<Game>();
  if (n == kSayInstruction) {
    // With the sound on, the truck comes through the callback, so it waits until the line has been
    // spoken.
    if (g.g.sound)
      sndPlay(g, "en_g1_put_in_truck", false, 0, this, kNewTruck);
    else
      alarm[kFirstTruck] = kSilentStart;
  }
  if (n == kFirstTruck) user_event(kNewTruck);
  if (n == kTargetsDue) user_event(kMarkTargets);
  // kSinceHint does nothing here: the hint timer's own repeat brings the next hint.
}

void g1_control::on_user(int n) {
  switch (n) {
    case kNewTruck:
      new_truck();
      break;
    case kLayOutPieces:
      lay_out_pieces();
      break;
    case kBringInTwo:
      bring_in_two();
      break;
    case kTruckLeft:
      truck_left();
      break;
    case kMarkTargets:
      mark_targets();
      break;
    default:
      break;
  }
}

void g1_control::new_truck() {
  Game& g = game<Game>();
  curColor = static_cast<int>(colors[static_cast<size_t>(color_ind)]);
  auto* t = create_entity<g1_truck>(g, kTruckX, 0);
  t->color = curColor;
  t->image_index = curColor;
  t->image_alpha = 0;
  // The truck is created at y = 0, so box->bottom is the distance from its origin down to its
  // lower edge. With view_y 0, a visible height of 576 and box->bottom 80, y becomes 492 and the
  // lower edge lands at 572.
  if (const auto box = t->bbox())
    t->y += g.g.view_y + g.g.game_height - kTruckAboveBottom - box->bottom;
  truck = t->ref();

  prepare_pieces();
  std::vector<g1_shape*> first;
  for (int i = 0; i < kFirstPieces; ++i) {
    auto* s = create_entity<g1_shape>(g, kWaitingX, kWaitingY);
    s->color = shapes[static_cast<size_t>(i)].first;
    s->shape = shapes[static_cast<size_t>(i)].second;
    first.push_back(s);
  }
  // Colour and shape must be set before kSetUp, because set_up hands both to the drawer it
  // creates.
  for (g1_shape* s : first) s->user_event(g1_shape::kSetUp);
  curPos = kFirstPieces;
  user_event(kLayOutPieces);
  snd(g, "snd_gc_shape_appears", 2, false);
  alarm[kTargetsDue] = kMarkAfter;
}

// The order of the list makes sure the truck can be filled: pieces in its colour sit at 0, 2, 4, 6
// and 8. The first five bring three of them, and the later pairs, 5 and 6, then 7 and 8, bring one
// more each. Halving i gives order[0] to order[4], so no shape comes twice in the truck's colour.
void g1_control::prepare_pieces() {
  Random& r = game<Game>().random();
  const std::vector<double> order = irandom_arr(r, 0, kShapeCount - 1, kShapeCount);
  shapes.clear();
  for (int i = 0; i < kPrepared; ++i) {
    if (i % 2 == 0) {
      shapes.emplace_back(curColor, static_cast<int>(order[static_cast<size_t>(i / 2)]));
    } else {
      const auto other = static_cast<int>(irandom_ex(r, kTaughtColors - 1, {double(curColor)}));
      shapes.emplace_back(other, static_cast<int>(r.irandom(kShapeCount - 1)));
    }
  }
}

void g1_control::lay_out_pieces() {
  Game& g = game<Game>();
  std::vector<Entity*> pieces;
  for (g1_shape* s : g.all<g1_shape>()) pieces.push_back(s);
  const LayoutRule rule{[&g](const Entity&, double w, double h) {
                          return LayoutRanges{
                              {w + 2, kScreenWidth - w - 2},
                              {g.g.view_y + h + 2, g.g.view_y + g.g.game_height - h - 2},
                              std::nullopt};
                        },
                        [&g](const Entity& p) {
                          return overlaps_any<g1_shape>(g, p) || overlaps_any<adsZone>(g, p) ||
                                 overlaps_any<g1_truck>(g, p) || overlaps_any<btn>(g, p);
                        },
                        kLayoutError};
  lay_out(g, pieces, rule, rel_cnt, nes);
}

void g1_control::bring_in_two() {
  Game& g = game<Game>();
  for (int k = 0; k < 2 && curPos + k < kPrepared; ++k) {
    const auto& [color, shape] = shapes[static_cast<size_t>(curPos + k)];
    const WalkIn& w = kWalkIns[k];
    auto* s = create_entity<g1_shape>(g, w.from_x, w.y);
    s->color = color;
    s->shape = shape;
    s->user_event(g1_shape::kSetUp);
    const double to_x = static_cast<double>(
        g.random().irandom_range(static_cast<int64_t>(w.to_lo), static_cast<int64_t>(w.to_hi)));
    // While moveBack is set the piece ignores presses and the edge wall it has to cross.
    // on_path_end clears it and gives the piece its walking speed.
    s->moveBack = true;
    s->walk_to(to_x, w.y, kWalkInSpeed);
    // Run1 takes the place of the entrance, whose ending would have cleared busy and set
    // image_speed back to 1, so both are set by hand here.
    s->image_speed = 1;
    s->busy = false;
    s->play("Run1");
  }
  curPos += 2;
}

void g1_control::truck_left() {
  Game& g = game<Game>();
  switch (learning_step(g, color_ind, kLearningTrucks)) {
    case Sequence::MovedOn:
      return;
    case Sequence::Stay:
      break;
    case Sequence::Off:
      color_ind += 1;
      if (color_ind > kTaughtColors - 1) {
        colors = irandom_arr(g.random(), 0, kTaughtColors - 1, kTaughtColors);
        color_ind = 0;
      }
      // The wrap to 0 passes this test too, which is why truck 11 follows so soon after truck 10;
      // the count then starts afresh with the new order.
      if (num_eq(std::fmod(color_ind, kOfferEvery), 0)) offer_interstitial(g);
      break;
  }
  curPos = 0;
  user_event(kNewTruck);
}

void g1_control::mark_targets() {
  for (g1_shape* s : world().all<g1_shape>())
    if (s->color == curColor) s->target = true;
}

void g1_control::describe(nlohmann::json& f) const {
  HP_FIELDS(f, colors, color_ind, curColor, curPos, rel_cnt, nes);
  HP_FIELDS_AS(f, field_ref, truck);
  nlohmann::json prepared = nlohmann::json::array();
  for (const auto& [color, shape] : shapes) prepared.push_back({color, shape});
  f["shapes"] = prepared;
}

}  // namespace hp
