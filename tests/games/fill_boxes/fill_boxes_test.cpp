// The fill-the-boxes controller: the opening, the shapes it puts on the conveyor, the stages of
// one, two and four boxes with their colours, the praise, the learning sequence's hand-over and
// the interstitial's cadence, the conveyor's sound and its moving belt.
#include <cmath>
#include <set>

#include "core/screen_flow.h"
#include "games/fill_boxes/g3_background.h"
#include "games/fill_boxes/g3_conveyor.h"
#include "games/helper.h"
#include "games/palette.h"
#include "games/win_end.h"
#include "tests/games/fill_boxes/boxes_game.h"

namespace hp::test {
namespace {

bool praise(const std::string& line) {
  return line == "en_gc_win_1" || line == "en_gc_win_2" || line == "en_gc_win_3";
}

TEST_F(BoxesGame, OpensWithTheConveyorAndTheLineThenOneBoxAndAShapeEveryTwoSeconds) {
  ASSERT_TRUE(start());
  int64_t begun = -1;
  for (const auto& r : s.trace_of("room_start"))
    if (r.value("room", "") == "rm_g3_fillBoxes") begun = r["frame"].get<int64_t>();
  // The shapes come from frame 62 on, one every 60 frames, above the top edge in the middle,
  // whether a box stands there yet or not.
  std::vector<int64_t> arrivals;
  std::set<int64_t> seen;
  int prev = -1;
  bool boxed_before_line_ended = false;
  std::vector<int64_t> hints;  // the frames at which the hint timer fired and armed itself again
  double hint_timer = game().first<helper>()->alarm[helper::kHint];
  for (int f = 0; f < 400; ++f) {
    const double now = game().first<helper>()->alarm[helper::kHint];
    if (now > hint_timer) hints.push_back(game().frame() - begun);
    hint_timer = now;
    for (const g3_shape* p : shapes())
      if (seen.insert(p->id()).second) {
        arrivals.push_back(game().frame() - begun);
        EXPECT_NE(p->shape, prev) << "never the same shape twice in a row";
        EXPECT_EQ(p->x, 512);
        EXPECT_LT(p->y, game().g.view_y);
        prev = p->shape;
      }
    if (!boxes().empty() && control().comp_cnt < 1) boxed_before_line_ended = true;
    s.step();
  }
  EXPECT_FALSE(boxed_before_line_ended);
  EXPECT_EQ(hints, (std::vector<int64_t>{240, 390})) << "left alone: 8 s, then every 5 s";
  EXPECT_EQ(s.voice_lines_since(0), std::vector<std::string>{"en_g3_put_in_box"});
  ASSERT_EQ(boxes().size(), 1u);
  const g3_box& b = *boxes().front();
  EXPECT_EQ(b.x, 844);
  EXPECT_EQ(b.y, 474);
  EXPECT_EQ(control().comp_cnt, 1) << "the end of the line counts as the first";
  EXPECT_TRUE(game().audio().is_playing(control().trsSnd));
  ASSERT_GE(arrivals.size(), 3u);
  for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_EQ(arrivals[i] - arrivals[i - 1], 60);
  EXPECT_EQ(arrivals.front(), 62) << "the screen's frame 62";
}

TEST_F(BoxesGame, WithSoundOffTheFirstBoxStillComesAndNoConveyorSoundPlays) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_TRUE(wait_for_boxes(1, 30)) << "the line's callback arrives at once";
  EXPECT_EQ(control().trsSnd, kNoSound);
}

TEST_F(BoxesGame, TheConveyorSoundStopsWhenTheScreenEnds) {
  ASSERT_TRUE(start());
  s.step(5);
  const SoundId loop = control().trsSnd;
  ASSERT_NE(loop, kNoSound);
  EXPECT_TRUE(game().audio().is_playing(loop));
  room_goto_ext(game(), rm_menu, kFade, true);
  ASSERT_TRUE(s.step_until_room("rm_menu", 120));
  EXPECT_FALSE(game().audio().is_playing(loop));
  EXPECT_FALSE(game().audio().asset_playing("snd_g3_transporter"));
}

struct menuBackground : Entity {
  HP_ENTITY(menuBackground)
};

TEST_F(BoxesGame, TheBeltMovesAtTheShapesSpeedBetweenThePictureAndTheBoxes) {
  ASSERT_TRUE(start());
  const g3_conveyor* belt = game().first<g3_conveyor>();
  ASSERT_NE(belt, nullptr);
  EXPECT_LT(belt->depth, 2) << "over the background picture";
  EXPECT_GT(belt->depth, g3_box::kDepth) << "under the boxes";
  double moved = 0;
  for (int f = 0; f < 30; ++f) {
    const double before = belt->scroll;
    s.step();
    moved +=
        std::fmod(belt->scroll - before + g3_conveyor::kSlatSpacing, g3_conveyor::kSlatSpacing);
  }
  EXPECT_NEAR(moved, 30 * g3_shape::spd, 1e-9);
  EXPECT_EQ(game().first<g3_background>()->depth, 100500);
  game().create_at_depth<menuBackground>(0, 0, 7);
  EXPECT_EQ(game().create_at_depth<g3_background>(0, 0, 0)->depth, 6) << "under a menu background";
}

// Box after box: the stage, the boxes standing, their colours and the praise.
TEST_F(BoxesGame, StagesOfOneTwoAndFourBoxesInNewColoursWithPraiseOnSomeBoxes) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(wait_for_boxes(1));
  // After n completed boxes: how many stand, and whether the n-th praised the child.
  const std::vector<size_t> standing = {1, 2, 2, 2, 2, 4, 4, 4, 4};
  const std::set<int> praised = {2, 6, 8};
  for (int n = 1; n <= 9; ++n) {
    SCOPED_TRACE("box " + std::to_string(n));
    // The first box (the lower right one) completes; it goes right, the lower left one left.
    g3_box& b = *boxes().front();
    const double from = b.x;
    const size_t mark = s.sound_mark();
    b.fill = g3_box::maxFill;
    b.user_event(g3_box::kLeave);
    s.step(10);
    EXPECT_NEAR(b.x, from < 512 ? from - 200 : from + 200, 1e-6) << "halfway out after 10 frames";
    complete(b);
    const auto lines = s.voice_lines_since(mark);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), praise), praised.count(n) ? 1 : 0);
    EXPECT_EQ(control().comp_cnt, n + 1);
    EXPECT_EQ(control().level, n >= 6 ? 3 : n >= 2 ? 1 : 0);
    ASSERT_TRUE(wait_for_boxes(standing[static_cast<size_t>(n - 1)]));
    std::set<int> colours;
    for (const g3_box* o : boxes()) {
      EXPECT_GE(o->color, 1) << "never grey";
      EXPECT_LE(o->color, 10);
      colours.insert(o->color);
      EXPECT_TRUE(std::any_of(g3_control::box_x.begin(), g3_control::box_x.end(),
                              [&](double x) { return x == o->x; }));
    }
    EXPECT_EQ(colours.size(), boxes().size()) << "every open box has its own colour";
  }
  // Four boxes in their places, in fill order.
  std::set<std::pair<double, double>> at;
  for (const g3_box* o : boxes()) at.insert({o->x, o->y});
  EXPECT_EQ(at,
            (std::set<std::pair<double, double>>{{844, 474}, {180, 474}, {844, 246}, {180, 246}}));
}

TEST_F(BoxesGame, ABoxStillStandingIsNotSetOutAgainAndANewOneAvoidsTheOthersColours) {
  ASSERT_TRUE(start());
  ASSERT_TRUE(wait_for_boxes(1));
  complete(*boxes().front());
  complete(*boxes().front());
  ASSERT_TRUE(wait_for_boxes(2));
  // The left box stays; the right one is completed again and again: the left is never doubled,
  // and each new right box differs from it.
  const g3_box* left = nullptr;
  for (const g3_box* b : boxes())
    if (b->x < 512) left = b;
  ASSERT_NE(left, nullptr);
  for (int i = 0; i < 3; ++i) {  // boxes 3 to 5: still two at a time
    for (g3_box* b : boxes())
      if (b->x > 512) {
        complete(*b);
        break;
      }
    ASSERT_EQ(boxes().size(), 2u);
    for (const g3_box* b : boxes())
      if (b != left) EXPECT_NE(b->color, left->color);
  }
}

TEST_F(BoxesGame, InTheLearningSequenceTheThirdBoxLeadsToTheDrinkGameWithPraiseAndNoInterstitial) {
  ASSERT_TRUE(start());
  game().g.learn = true;
  interstitial_ready(true);
  ASSERT_TRUE(wait_for_boxes(1));
  for (int n = 1; n <= 3; ++n) {
    const size_t mark = s.sound_mark();
    complete(*boxes().front());
    const auto lines = s.voice_lines_since(mark);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), praise), n == 2 || n == 3 ? 1 : 0) << n;
    if (n < 3) {
      EXPECT_EQ(s.room(), "rm_g3_fillBoxes");
      ASSERT_TRUE(wait_for_boxes(n == 1 ? 1 : 2));
    }
  }
  EXPECT_FALSE(game().exists<win_end>());
  EXPECT_TRUE(s.step_until_room("rm_g4_drinkColors", 120));
}

struct OfferCase {
  const char* name;
  bool ads_on, ready;
  std::vector<int> offered_after;  // of boxes 1..10
};

void PrintTo(const OfferCase& c, std::ostream* os) {
  *os << c.name;
}

class BoxesOffer : public BoxesGame, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(BoxesOffer, AfterTheFourthAndNinthBoxOnlyWhenOneIsReady) {
  const OfferCase c = GetParam();
  ASSERT_TRUE(start());
  game().g.ad = c.ads_on;
  interstitial_ready(c.ready);
  ASSERT_TRUE(wait_for_boxes(1));
  std::vector<int> offered;
  for (int n = 1; n <= 10; ++n) {
    complete(*boxes().front());
    if (win_end* w = game().first<win_end>()) {
      EXPECT_TRUE(w->inter_only);
      offered.push_back(n);
      while (game().exists<win_end>()) s.step();
      interstitial_ready(c.ready);
    }
  }
  EXPECT_EQ(offered, c.offered_after);
  EXPECT_EQ(s.room(), "rm_g3_fillBoxes") << "the game goes on underneath";
}

INSTANTIATE_TEST_SUITE_P(Cadence, BoxesOffer,
                         ::testing::Values(OfferCase{"Ready", true, true, {4, 9}},
                                           OfferCase{"NoneReady", true, false, {}},
                                           OfferCase{"AdsOff", false, true, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The colour of each shape put on the conveyor, by the countdown `odi`.
TEST_F(BoxesGame, ShapesTakeAnOpenBoxsColourAndAfterOneToFourOfThoseAnyColour) {
  ASSERT_TRUE(start());
  clear_conveyor();
  g3_control& c = control();
  // Before any box: any colour, the countdown left alone.
  const double odi = c.odi;
  std::set<int> before;
  for (int i = 0; i < 60; ++i) {
    c.user_event(g3_control::kPutShape);
    before.insert(shapes().back()->color);
  }
  EXPECT_EQ(c.odi, odi);
  EXPECT_GT(before.size(), 6u);
  EXPECT_LE(*before.rbegin(), 10) << "never colourless";
  clear_conveyor();
  ASSERT_TRUE(wait_for_boxes(1));
  complete(*boxes().front());
  complete(*boxes().front());
  ASSERT_TRUE(wait_for_boxes(2));
  clear_conveyor();
  std::set<int> open;
  for (const g3_box* b : boxes()) open.insert(b->color);
  int box_coloured_run = 0;
  std::set<int> runs;
  for (int i = 0; i < 200; ++i) {
    const double was = c.odi;
    c.user_event(g3_control::kPutShape);
    const g3_shape& p = *shapes().back();
    ASSERT_GE(p.color, 0);
    ASSERT_LE(p.color, 10);
    if (was == 0) {
      EXPECT_GE(c.odi, 1);
      EXPECT_LE(c.odi, 4);
      runs.insert(box_coloured_run);
      box_coloured_run = 0;
    } else {
      EXPECT_EQ(c.odi, was - 1);
      EXPECT_TRUE(open.count(p.color)) << p.color;
      ++box_coloured_run;
    }
    EXPECT_EQ(p.x, 512);
  }
  ASSERT_GT(runs.size(), 1u);
  for (int r : runs) {
    EXPECT_GE(r, 1);
    EXPECT_LE(r, 4);
  }
}

}  // namespace
}  // namespace hp::test
