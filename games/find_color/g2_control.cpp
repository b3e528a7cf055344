/*
 * Asks for the colours of a set of pieces one after another. The instruction's callback raises
 * kNewSet, which creates and lays out the pieces and arms a timer for the first question; each
 * kNextColour then moves col_ind on through colors. When the colours run out, next_colour either
 * leaves for the next game or draws new colours and starts another set.
 */
#include "games/find_color/g2_control.h"

#include "ads/adsZone.h"
#include "audio/sound.h"
#include "audio/voice.h"
#include "core/routines.h"
#include "core/screen_flow.h"
#include "games/find_color/g2_shape.h"
#include "games/helper.h"
#include "games/kit/random_layout.h"
#include "games/kit/turns.h"
#include "games/palette.h"
#include "ui/btn.h"

namespace hp {

namespace {
constexpr double kScreenWidth = 1024;
constexpr double kLeftMargin = 150, kLeftMarginRedraw = 178, kRightMargin = 50;
constexpr double kBandMargin = 0.2;  // of the visible height, above and below the layout
constexpr double kBandInset = 50;
constexpr const char* kLayoutError =
    "ERROR!! Shapes completly not fit in to the room space! Exiting game!";
}  // namespace

void g2_control::on_create() {
  draw_colours();
  compCnt = 0;
  rel_cnt = 0;
  alarm[kSayInstruction] = 2;
}

void g2_control::on_room_start() {
  Entity::on_room_start();
  // The screen's hint timer is placed after the controller, so it is armed once all are there.
  Game& g = game<Game>();
  g.g.help = 0;
  arm_hint(g, kHintStart);
}

void g2_control::draw_colours() {
  colors = irandom_arr(game<Game>().random(), 0, kTaughtColors - 1, shapeCount);
  // One before the first entry, since next_colour adds 1 before it reads.
  col_ind = -1;
}

void g2_control::on_timer(int n) {
  // The instruction calls back when it has been spoken, and at once with the sound off.
  if (n == kSayInstruction)
    sndPlay(game<Game>(), "en_g2_looking_for_shapes", false, 0, this, kNewSet);
  if (n == kFirstColour) user_event(kNextColour);
}

void g2_control::on_user(int n) {
  switch (n) {
    case kNewSet:
      new_set();
      break;
    case kLayOutSet:
      lay_out_set();
      break;
    case kNextColour:
      next_colour();
      break;
    default:
      break;
  }
}

void g2_control::new_set() {
  Game& g = game<Game>();
  snd(g, "snd_gc_shape_appears", 2, false);
  for (int i = 0; i < shapeCount; ++i) {
    auto* s = create_entity<g2_shape>(g, 0, 0);
    s->color = static_cast<int>(colors[static_cast<size_t>(i)]);
    // Shapes may repeat within a set, because the question names only a colour.
    s->shape = static_cast<int>(g.random().irandom(hp::kShapeCount - 1));
    s->user_event(g2_shape::kSetUp);
  }
  // If the pieces could not be laid out, the question timer stays unset and no colour is asked.
  if (!lay_out_set()) return;
  alarm[kFirstColour] = kFirstQuestion;
}

bool g2_control::lay_out_set() {
  Game& g = game<Game>();
  std::vector<Entity*> pieces;
  for (g2_shape* s : g.all<g2_shape>()) pieces.push_back(s);
  const LayoutRule rule{
      [&g](const Entity&, double w, double h) {
        // With view_y 0 and a visible height of 576, top is 115.2 + 50 = 165.2 and bottom 410.8. A
        // piece 100 high then gets a y between 215.2 and 360.8, and one 100 wide an x between 200
        // and 924.
        const double top = g.g.view_y + kBandMargin * g.g.game_height + kBandInset;
        const double bottom =
            g.g.view_y + g.g.game_height - kBandMargin * g.g.game_height - kBandInset;
        return LayoutRanges{
            {w / 2 + kLeftMargin, kScreenWidth - w / 2 - kRightMargin},
            {top + h / 2, bottom - h / 2},
            DrawRange{w / 2 + kLeftMarginRedraw, kScreenWidth - w / 2 - kRightMargin}};
      },
      [&g](const Entity& p) {
        return overlaps_any<g2_shape>(g, p) || overlaps_any<adsZone>(g, p) ||
               overlaps_any<btn>(g, p);
      },
      kLayoutError};
  return lay_out(g, pieces, rule, rel_cnt, nes);
}

void g2_control::next_colour() {
  Game& g = game<Game>();
  col_ind += 1;
  // If shapeCount were 4, col_ind would run from 0 to 3 and the fifth call would find 4 and close
  // the set. compCnt goes to both helpers as the count of sets.
  if (col_ind >= shapeCount) {
    switch (learning_step(g, compCnt, kLearningSets)) {
      case Sequence::MovedOn:
        return;
      case Sequence::Stay:
        break;
      case Sequence::Off:
        count_turn_and_offer(g, compCnt, kOfferEvery, Counting::WhileAdsOn);
        break;
    }
    // The colours must be drawn before kNewSet, because new_set reads them for its pieces. The
    // return leaves the first question to the timer that new_set arms, so the pieces are there
    // before it is spoken.
    draw_colours();
    user_event(kNewSet);
    return;
  }
  const int asked = static_cast<int>(colors[static_cast<size_t>(col_ind)]);
  // The target mark is what the hint looks for when it picks the piece to point at.
  for (g2_shape* s : g.all<g2_shape>())
    if (s->color == asked) s->target = true;
  sndPlay(g, "en_g2_find_" + g.g.color_name[static_cast<size_t>(asked)]);
}

void g2_control::describe(nlohmann::json& f) const {
  HP_FIELDS(f, shapeCount, colors, col_ind, compCnt, rel_cnt, nes);
}

}  // namespace hp
