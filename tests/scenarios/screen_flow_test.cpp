// Moving between screens: the intermediate screen, the transitions and the image cache.
#include <gtest/gtest.h>

#include "core/free_res.h"
#include "core/image_cache.h"
#include "core/screen_flow.h"
#include "core/swap_room.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

// A scenario already on the menu (a language was chosen before).
class OnTheMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    s.write_file("setting.json", R"({"lang":"en","run":1})");
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a game that did
    // not start.
    ASSERT_TRUE(s.launch());
    ASSERT_TRUE(s.step_until_room("rm_menu", 60));
    while (s.game().exists<swap_room>()) s.step();
  }
  // Null when no transition runs. Ask again after each step, because the entity can go away during
  // a frame.
  swap_room* transition() { return s.game().first<swap_room>(); }
  Scenario s;
};

struct TransitionCase {
  double mode;
  int frames;  // frames the transition entity lives on the new screen and before it
  const char* shot;
};

class Transition : public OnTheMenu, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transition, RunsItsFramesAndGivesPresentationBack) {
  const TransitionCase c = GetParam();
  room_goto_ext(s.game(), rm_g1_fillTruck, c.mode, true);
  std::vector<double> positions;
  std::string shot_taken;
  // Sixty frames outlast the longest case of 25, so the loop also covers the end of the transition
  // and some frames after it.
  for (int f = 0; f < 60; ++f) {
    s.step();
    if (swap_room* t = transition()) positions.push_back(t->pos);
    // Whole-number division puts the capture after 12 positions for 25 frames and after 5 for 10.
    // Once the path is set, later frames with the same count take no second picture.
    if (positions.size() == static_cast<size_t>(c.frames / 2) && shot_taken.empty()) {
      shot_taken = (Scenario::output_dir() / c.shot).string();
      std::string error;
      ASSERT_TRUE(s.session().platform().save_screenshot(shot_taken, error)) << error;
    }
  }
  EXPECT_EQ(s.room(), "rm_g1_fillTruck");
  EXPECT_FALSE(s.game().exists<swap_room>());
  EXPECT_FALSE(s.game().exists<free_res>());
  EXPECT_TRUE(s.game().auto_present()) << "the platform presents frames again";
  // Progress seen after each frame's post-draw: the step of the mode, up to its last frame.
  ASSERT_EQ(positions.size(), static_cast<size_t>(c.frames - 1));
  // For 25 frames the step is 0.04, and the 24 recorded positions run from 0.04 to 0.96. The last
  // frame adds none, as the entity is already gone when the loop looks for it.
  const double step = 1.0 / c.frames;
  for (size_t i = 0; i < positions.size(); ++i) EXPECT_NEAR(positions[i], step * (i + 1), 1e-9);
}

// Mode 7 stands for a number the game does not know; it is expected to last the same 10 frames as
// mode 0.
INSTANTIATE_TEST_SUITE_P(Modes, Transition,
                         ::testing::Values(TransitionCase{1, 25, "transition_push_mid.png"},
                                           TransitionCase{0, 10, "transition_fade_mid.png"},
                                           TransitionCase{7, 10, "transition_other_mid.png"}),
                         [](const auto& info) {
                           const double m = info.param.mode;
                           return m == 1 ? "Push" : m == 0 ? "Fade" : "UnknownModeFades";
                         });

TEST_F(OnTheMenu, ModeMinusOneLeavesNoTransitionEntity) {
  room_goto_ext(s.game(), rm_g2_findColor, kCut, true);
  // Looking after each frame also catches a transition that lives only briefly, which a single
  // check at the end would miss.
  for (int f = 0; f < 4; ++f) {
    s.step();
    EXPECT_FALSE(s.game().exists<swap_room>()) << "frame " << f;
  }
  EXPECT_EQ(s.room(), "rm_g2_findColor");
}

TEST_F(OnTheMenu, TheIntermediateScreenIsPassedAndRemembersTheScreenBefore) {
  room_goto_ext(s.game(), rm_g1_fillTruck, kPush, true);
  // The target is stored by the call itself, before any frame runs. The next two steps then enter
  // the intermediate screen and leave it again.
  EXPECT_EQ(s.game().g.room_next_, rm_g1_fillTruck);
  s.step();
  EXPECT_EQ(s.room(), "rm_free_res");
  EXPECT_EQ(s.game().g.room_pre, rm_menu);
  s.step();
  EXPECT_EQ(s.room(), "rm_g1_fillTruck");
  EXPECT_EQ(s.game().g.room_pre, rm_menu) << "passing rm_free_res leaves room_pre alone";
}

TEST_F(OnTheMenu, CalledOnTheIntermediateScreenItGoesStraightToTheTarget) {
  s.game().room_goto(rm_free_res);
  s.step();
  ASSERT_EQ(s.room(), "rm_free_res");
  // Comparing with the count before the call makes the check independent of how many such entities
  // the screen already has.
  const size_t free_res_before = s.game().count<free_res>();
  room_goto_ext(s.game(), rm_parental, kFade, true);
  EXPECT_EQ(s.game().count<free_res>(), free_res_before) << "no intermediate entity";
  EXPECT_TRUE(s.game().exists<swap_room>());
  // One step is enough here, against two from the menu, because the intermediate screen is already
  // behind.
  s.step();
  EXPECT_EQ(s.room(), "rm_parental");
}

TEST_F(OnTheMenu, LoadSpriteLoadsOncePerNameUntilTheNextChangeWithRelease) {
  Game& g = s.game();
  const ImageId first = loadSprite(g, "background/bg_parental.png", "probe");
  ASSERT_NE(first, kNoImage);
  // The path differs but the name is the same, so the cache goes by name and the second file is
  // not used.
  EXPECT_EQ(loadSprite(g, "background/spr_bg_main_menu.png", "probe"), first)
      << "a name whose image exists keeps its image";
  const Image* img = g.images().get(first);
  EXPECT_DOUBLE_EQ(img->xorigin, img->width / 2.0);
  room_goto_ext(g, rm_parental, kFade, true);
  s.step(3);
  EXPECT_FALSE(g.images().exists(first)) << "released on the way";
  const ImageId again = loadSprite(g, "background/bg_parental.png", "probe");
  EXPECT_NE(again, kNoImage);
  // The reloaded picture gets a new id, so an id kept from before the change does not come to mean
  // the new picture.
  EXPECT_NE(again, first);
}

TEST_F(OnTheMenu, AMissingFileGivesThePlaceholderAndOneMessage) {
  Game& g = s.game();
  const ImageId gear = g.images().sprite("spr_gear");
  ASSERT_NE(gear, kNoImage);
  // The same file is asked for twice on this screen and once after a change with release. All
  // three calls must share a single message.
  EXPECT_EQ(loadSprite(g, "background/nothing_here.png", "missing"), gear);
  EXPECT_EQ(loadSprite(g, "background/nothing_here.png", "missing"), gear);
  room_goto_ext(g, rm_parental, kFade, true);
  s.step(3);
  EXPECT_EQ(loadSprite(g, "background/nothing_here.png", "missing"), gear)
      << "the placeholder is never released";
  s.step();
  // Each comparison adds 0 or 1, so this counts the exact message text and ignores other messages.
  int messages = 0;
  for (const auto& m : s.trace_of("message"))
    messages += m["text"] == "sprite load error: background/nothing_here.png";
  EXPECT_EQ(messages, 1);
}

TEST_F(OnTheMenu, EveryScreenShowsItsBackground) {
  Game& g = s.game();
  // The menu comes last because the scenario starts there; this way it too is entered by a change.
  for (RoomId r : {rm_langSel, rm_parental, rm_g0_training, rm_g1_fillTruck, rm_g2_findColor,
                   rm_g3_fillBoxes, rm_g4_drinkColors, rm_menu}) {
    // A cut leaves no transition entity to wait for, so three frames cover the intermediate screen
    // and the arrival.
    room_goto_ext(g, r, kCut, true);
    s.step(3);
    ASSERT_EQ(g.room(), r);
    const auto state = g.state_json();
    // Stays false when the screen has no "bg" entity at all, so a missing background fails like
    // one without an image.
    bool drawn = false;
    for (const auto& e : state["entities"])
      if (e["type"] == "bg") drawn = !e["fields"]["image"].is_null();
    EXPECT_TRUE(drawn) << g.room_name(r);
    std::string error;
    EXPECT_TRUE(s.session().platform().save_screenshot(
        Scenario::output_dir() / ("screen_" + g.room_name(r) + ".png"), error))
        << error;
  }
}

}  // namespace
}  // namespace hp::test
