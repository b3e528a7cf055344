// The find-the-colour game's hints: left idle, the first comes 8 seconds after the screen starts
// and then one every 5 seconds; the hand taps on the asked character in the very frame the
// flag rises, and that character stops and calls for attention twice; every tap, right or
// wrong, arms the hints again for 7 seconds and takes the hand away; with nothing asked, or the
// asked one already running off, there is no hand.
#include <set>

#include "games/hand_helper.h"
#include "games/helper.h"
#include "tests/games/find_color/color_game.h"

namespace hp::test {
namespace {

class ColorHints : public ColorGame {
 protected:
  // Steps up to `limit` frames; the frames (since the screen started) at which a new hand came.
  std::vector<int64_t> hands_over(int limit) {
    std::vector<int64_t> at;
    for (int i = 0; i < limit; ++i) {
      s.step();
      for (hand_helper* h : game().all<hand_helper>())
        if (seen_.insert(h->id()).second) at.push_back(game().frame() - screen_start());
    }
    return at;
  }
  void step_to(int64_t since_start) {
    while (game().frame() - screen_start() < since_start) s.step();
  }
  std::set<int64_t> seen_;
};

TEST_F(ColorHints, LeftIdleTheFirstComesAt8SecondsThenEvery5) {
  ASSERT_TRUE(start({{"sound", 0}}));
  EXPECT_EQ(hands_over(600), (std::vector<int64_t>{240, 390, 540}));
}

TEST_F(ColorHints, TheHandTapsOnTheAskedOneInTheFrameTheFlagRisesAndItCallsForAttentionTwice) {
  ASSERT_TRUE(start());
  step_to(239);
  g2_shape* t = asked();
  ASSERT_NE(t, nullptr) << "a colour is asked by then";
  ASSERT_EQ(t->speed, 2) << "walking";
  ASSERT_TRUE(game().all<hand_helper>().empty());
  const size_t mark = s.sound_mark();
  s.step();
  const std::vector<hand_helper*> hands = game().all<hand_helper>();
  ASSERT_EQ(hands.size(), 1u);
  const hand_helper& hand = *hands[0];
  EXPECT_EQ(hand.x, t->x) << "on the character, in this very frame";
  EXPECT_EQ(hand.y, t->y);
  EXPECT_EQ(game().g.target_x, t->x);
  EXPECT_EQ(game().g.target_y, t->y);
  EXPECT_EQ(hand.depth, -10);
  EXPECT_EQ(hand.animation(), "action_0") << "a tap in place";
  EXPECT_FALSE(hand.goal.has_value());
  EXPECT_EQ(game().g.help, 0);
  EXPECT_EQ(t->speed, 0) << "it stops";
  EXPECT_EQ(animation(*t), "Attention1");
  EXPECT_EQ(t->hintCnt, 0);
  EXPECT_EQ(effects_since(mark), std::vector<std::string>{"snd_gc_attention"});

  for (int i = 0; i < 300 && animation(*t) == "Attention1"; ++i) {
    EXPECT_EQ(t->speed, 0);
    s.step();
  }
  EXPECT_EQ(t->hintCnt, 2);
  EXPECT_EQ(animation(*t), "Run1");
  EXPECT_EQ(t->speed, 2) << "and walks on";
}

struct TapCase {
  const char* name;
  bool right;
};

void PrintTo(const TapCase& c, std::ostream* os) {
  *os << c.name;
}

class ColorHintsAfterATap : public ColorHints, public ::testing::WithParamInterface<TapCase> {};

TEST_P(ColorHintsAfterATap, TheHandGoesAndTheNextHintComes7SecondsLater) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_EQ(hands_over(240), std::vector<int64_t>{240});
  ASSERT_EQ(game().all<hand_helper>().size(), 1u) << "a hint on show";
  stand_apart();
  const g2_shape* p = GetParam().right ? asked() : not_asked();
  ASSERT_NE(p, nullptr);
  game().input().queue_touch(0, Input::Phase::Down, p->x, p->y);
  s.step();
  const int64_t pressed = game().frame() - screen_start();
  EXPECT_EQ(p->hit, GetParam().right);
  EXPECT_EQ(p->nono, !GetParam().right);
  EXPECT_TRUE(game().all<hand_helper>().empty()) << "the hand is taken away";
  EXPECT_EQ(game().g.help, 0);
  game().input().queue_touch(0, Input::Phase::Up, p->x, p->y);
  const std::vector<int64_t> after = hands_over(400);
  ASSERT_FALSE(after.empty());
  // Armed in the frame's first phase, the timer is already counted down in that frame.
  EXPECT_EQ(after[0] - pressed, 210 - 1);
}

INSTANTIATE_TEST_SUITE_P(Taps, ColorHintsAfterATap,
                         ::testing::Values(TapCase{"Right", true}, TapCase{"Wrong", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColorHints, NoHandWhileNothingIsAskedOrTheAskedOneIsRunningOff) {
  ASSERT_TRUE(start({{"sound", 0}}));
  for (int i = 0; i < 20 && shapes().empty(); ++i) s.step();
  ASSERT_FALSE(shapes().empty());
  game().g.help = 1;  // raised before the first question
  s.step();
  EXPECT_TRUE(game().all<hand_helper>().empty());
  EXPECT_EQ(game().g.help, 0) << "the flag is lowered all the same";

  g2_shape* t = wait_for_question();
  ASSERT_NE(t, nullptr);
  stand_apart();
  tap(*t);
  ASSERT_TRUE(t->hit);
  game().g.help = 1;
  s.step();
  EXPECT_TRUE(game().all<hand_helper>().empty());
  EXPECT_EQ(game().g.help, 0);
  EXPECT_NE(animation(*t), "Attention1") << "it runs on";
}

}  // namespace
}  // namespace hp::test
