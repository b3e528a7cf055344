// The fill-the-truck game's hints: left idle, the first comes 8 seconds after the screen starts
// and then one every 5 seconds, a drag from the first marked piece not yet loaded to the truck,
// the piece calling for attention twice; a pick-up switches the hints off and a release arms
// them again for 7 seconds; only the pieces marked two seconds into a truck are pointed at.
#include <set>

#include "games/g1_shapeDrawer.h"
#include "games/hand_helper.h"
#include "games/helper.h"
#include "tests/games/fill_truck/truck_game.h"

namespace hp::test {
namespace {

class Hints : public TruckGame {
 protected:
  void SetUp() override { ASSERT_TRUE(start({{"sound", 0}})); }
  int64_t started() {
    for (const auto& j : s.trace_of("room_start"))
      if (j["room"] == "rm_g1_fillTruck") return j["frame"].get<int64_t>();
    return -1;
  }
  // Steps until `frames` frames have passed since the screen started.
  void step_to(int64_t frames) {
    while (game().frame() - started() < frames) s.step();
  }
  // Steps up to `limit` frames; the frames (since the screen started) at which a new hand came.
  std::vector<int64_t> hands_over(int limit) {
    std::vector<int64_t> at;
    for (int i = 0; i < limit; ++i) {
      s.step();
      for (hand_helper* h : game().all<hand_helper>())
        if (seen_.insert(h->id()).second) at.push_back(game().frame() - started());
    }
    return at;
  }
  g1_shape* first_marked_not_loaded() {
    for (g1_shape* p : pieces())
      if (p->target && !p->placed) return p;
    return nullptr;
  }
  helper& timer() { return *game().first<helper>(); }
  std::set<int64_t> seen_;
};

TEST_F(Hints, LeftIdleTheFirstComesAt8SecondsThenEvery5) {
  EXPECT_EQ(hands_over(600 - static_cast<int>(game().frame() - started())),
            (std::vector<int64_t>{240, 390, 540}));
}

TEST_F(Hints, TheHandDragsFromTheFirstMarkedPieceToTheTruckWhichCallsForAttentionTwice) {
  step_to(239);
  ASSERT_TRUE(game().all<hand_helper>().empty());
  g1_shape* piece = first_marked_not_loaded();
  ASSERT_NE(piece, nullptr);
  const double speed = piece->speed;
  s.step();
  const std::vector<hand_helper*> hands = game().all<hand_helper>();
  ASSERT_EQ(hands.size(), 1u);
  const hand_helper& hand = *hands[0];
  EXPECT_NEAR(hand.x, piece->x, piece->speed + 1e-6) << "on the piece";
  EXPECT_EQ(hand.depth, -10);
  ASSERT_TRUE(hand.goal.has_value());
  const Rect t = *truck()->bbox();
  EXPECT_NEAR(hand.goal->x, (t.left + t.right) / 2, 1e-6);
  EXPECT_NEAR(hand.goal->y, (t.top + t.bottom) / 2, 1e-6);
  EXPECT_EQ(hand.animation(), "action_2_0");
  EXPECT_EQ(piece->drawer_entity()->animation(), "Attention1");
  EXPECT_EQ(piece->hintCnt, 0);
  for (int i = 0; i < 300 && piece->drawer_entity()->animation() == "Attention1"; ++i) {
    s.step();
    EXPECT_EQ(piece->speed, speed) << "it keeps walking through the hint";
  }
  EXPECT_EQ(piece->hintCnt, 2);
  EXPECT_EQ(piece->drawer_entity()->animation(), "Run1");
}

TEST_F(Hints, APickUpSwitchesThemOffAndTheReleaseArmsThemFor7Seconds) {
  ASSERT_NE(wait_for_truck(), nullptr);
  hands_over(240 - static_cast<int>(game().frame() - started()));
  ASSERT_EQ(game().all<hand_helper>().size(), 1u) << "a hint on show";
  freeze_pieces();
  g1_shape* p = of_colour(false).at(0);
  press(*p);
  ASSERT_TRUE(p->md);
  EXPECT_EQ(timer().alarm[helper::kHint], -1);
  EXPECT_TRUE(game().all<hand_helper>().empty()) << "the hint on show is cancelled";
  EXPECT_TRUE(hands_over(400).empty()) << "none while a piece is held";
  lift(0, p->x, p->y);
  const int64_t released = game().frame() - started();
  const std::vector<int64_t> after = hands_over(400);
  ASSERT_FALSE(after.empty());
  // Released in the frame's first phase, the timer is already counted down in that frame.
  EXPECT_EQ(after[0] - released, 210 - 1);
}

TEST_F(Hints, OnlyThePiecesMarkedTwoSecondsIntoATruckArePointedAt) {
  ASSERT_NE(wait_for_truck(), nullptr);
  while (!first_marked_not_loaded()) s.step();
  int marked = 0;
  for (g1_shape* p : pieces()) marked += p->target;
  EXPECT_EQ(marked, 3);
  // The marked three are in; the truck's other two come in later, unmarked.
  for (g1_shape* p : pieces())
    if (p->target) p->placed = true;
  control().user_event(g1_control::kBringInTwo);
  control().user_event(g1_control::kBringInTwo);
  int unmarked_of_truck = 0;
  for (g1_shape* p : pieces()) unmarked_of_truck += p->color == truck()->color && !p->target;
  EXPECT_EQ(unmarked_of_truck, 2);
  EXPECT_TRUE(hands_over(600).empty());
  EXPECT_EQ(game().g.help, 0) << "the raised flags were lowered";
}

TEST_F(Hints, TheControllersTimerAfterAHintBringsNoHintOfItsOwn) {
  step_to(239);
  const std::vector<int64_t> first = hands_over(1);
  ASSERT_EQ(first, std::vector<int64_t>{240});
  EXPECT_EQ(control().alarm[g1_control::kSinceHint], 210);
  // Switched off, the hint timer leaves the controller's alone to fire: no hand comes of it.
  timer().switch_off();
  EXPECT_TRUE(hands_over(300).empty());
  EXPECT_EQ(control().alarm[g1_control::kSinceHint], -1) << "it has fired";
}

}  // namespace
}  // namespace hp::test
