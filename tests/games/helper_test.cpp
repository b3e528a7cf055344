// The hint timer asks the screen's hook in the table of game screens where to point, after every
// per-frame update of the frame: a piece that answers the raised flag in its own update has the
// hand on it in that frame, whatever its place in creation order.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/game.h"
#include "core/screen_flow.h"
#include "games/find_color/g2_control.h"
#include "games/find_color/g2_shape.h"
#include "games/hand_helper.h"
#include "games/helper.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

// A find-the-colour-like target: in its per-frame update it answers a raised hint flag by writing
// where it stands into target_x, target_y.
class FindProbe : public Entity {
 public:
  HP_ENTITY(FindProbe)
  void on_step() override {
    Game& g = game<Game>();
    if (!g.g.help) return;
    saw_flag_at = g.frame();
    g.g.target_x = x;
    g.g.target_y = y;
  }
  void on_draw() override {}
  int64_t saw_flag_at = -1;
};

TEST(HintOrder, ATargetCreatedAfterTheHintTimerHasTheHandOnItInTheFrameTheFlagRises) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g2_findColor"));
  Game& g = s.game();
  helper* timer = g.first<helper>();
  ASSERT_NE(timer, nullptr);
  // Without the game's own controller and characters, and with a hook that points where the
  // probe wrote (the game's own points only at its characters).
  for (g2_control* c : g.all<g2_control>()) c->destroy();
  for (g2_shape* c : g.all<g2_shape>()) c->destroy();
  g.screens.find(g.room())->hint = [](Game& game) {
    return std::optional<HintAim>{HintAim{{game.g.target_x, game.g.target_y}, std::nullopt}};
  };
  auto* probe = create_entity<FindProbe>(g, 300, 410);
  ASSERT_GT(probe->id(), timer->id()) << "the probe comes after the layout's hint timer";
  ASSERT_DOUBLE_EQ(g.g.target_x, -50000);

  timer->arm(1);
  s.step();
  EXPECT_EQ(probe->saw_flag_at, g.frame()) << "the probe saw the flag raised";
  const hand_helper* hand = g.first<hand_helper>();
  ASSERT_NE(hand, nullptr) << "the hand came in the same frame";
  EXPECT_DOUBLE_EQ(hand->x, 300);
  EXPECT_DOUBLE_EQ(hand->y, 410);
  EXPECT_DOUBLE_EQ(hand->depth, -10);
  EXPECT_EQ(hand->animation(), "action_0");
  EXPECT_EQ(g.g.help, 0) << "lowered once the hint timer has acted";
  EXPECT_EQ(g.all<hand_helper>().size(), 1u);

  // Left idle, the next hint five seconds later finds the target where it has gone.
  probe->x = 640;
  s.step(kHintRepeat);
  ASSERT_EQ(g.all<hand_helper>().size(), 1u) << "the first hand has gone after its tap";
  EXPECT_DOUBLE_EQ(g.first<hand_helper>()->x, 640);
}

// What a screen's hook answers, and what the hand then does.
struct HookCase {
  std::string name;
  std::string room;
  std::optional<HintAim> aim;
  std::string first_gesture;  // empty: no hand
};

class HintHook : public ::testing::TestWithParam<HookCase> {};

TEST_P(HintHook, TheHandFollowsTheAnswerAndTheFlagIsLoweredEitherWay) {
  const HookCase& c = GetParam();
  int asked = 0;
  Scenario s;
  ASSERT_TRUE(s.launch_on(c.room));
  Game& g = s.game();
  GameScreen* row = g.screens.find(g.room());
  ASSERT_NE(row, nullptr);
  row->hint = [&](Game&) {
    ++asked;
    return c.aim;
  };
  // Nothing is asked while the flag is down.
  s.step(3);
  EXPECT_EQ(asked, 0);

  g.g.help = 1;
  s.step();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(g.g.help, 0);
  const hand_helper* hand = g.first<hand_helper>();
  if (c.first_gesture.empty()) {
    EXPECT_EQ(hand, nullptr);
    return;
  }
  ASSERT_NE(hand, nullptr);
  EXPECT_DOUBLE_EQ(hand->x, c.aim->at.x);
  EXPECT_DOUBLE_EQ(hand->y, c.aim->at.y);
  EXPECT_EQ(hand->animation(), c.first_gesture);
  if (!c.aim->to) return;

  // A drag: grab, carry above the pieces, let go on the goal, then the hand is gone.
  for (int i = 0; i < 300 && !hand->travelling; ++i) s.step();
  ASSERT_TRUE(hand->travelling);
  EXPECT_EQ(hand->animation(), "action_2_1");
  EXPECT_DOUBLE_EQ(hand->depth, -6000);
  for (int i = 0; i < 300 && hand->travelling; ++i) s.step();
  ASSERT_FALSE(hand->travelling);
  EXPECT_EQ(hand->animation(), "action_2_2");
  EXPECT_DOUBLE_EQ(hand->x, c.aim->to->x);
  EXPECT_DOUBLE_EQ(hand->y, c.aim->to->y);
  for (int i = 0; i < 300 && g.exists<hand_helper>(); ++i) s.step();
  EXPECT_FALSE(g.exists<hand_helper>());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HintHook,
    ::testing::Values(
        HookCase{"NothingToPointAt", "rm_g2_findColor", std::nullopt, ""},
        HookCase{"ATapInPlace", "rm_g2_findColor", HintAim{{200, 300}, std::nullopt}, "action_0"},
        HookCase{"ADragToTheGoal", "rm_g3_fillBoxes", HintAim{{200, 300}, Point2{800, 420}},
                 "action_2_0"},
        HookCase{"ADragScreenWithNothingToPointAt", "rm_g3_fillBoxes", std::nullopt, ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace hp::test
