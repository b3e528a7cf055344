// A skeletal entity in a running world: its animation in the state answer, its collision box
// (the body of the setup pose at its placement, not the limbs), its playback rate, and the
// animation-end event at every cycle.
#include <gtest/gtest.h>

#include "core/game.h"
#include "core/screen_flow.h"
#include "runtime/skeletal_entity.h"
#include "tests/support/scenario.h"
#include "tests/support/test_skeleton.h"

namespace hp::test {
namespace {

// Counts the end events, so a test can compare them with the number of cycles played.
struct Puppet : SkeletalEntity {
  HP_ENTITY(Puppet)
  void on_animation_end() override { ++ends; }
  int ends = 0;
};

// Finds the entity by id in the game's state. Dumping and parsing the entry again yields an
// independent nlohmann::json, which outlives the local state. An entity that is not listed gives
// null.
nlohmann::json state_of(Scenario& s, const Entity* e) {
  const auto state = s.game().state_json();
  for (const auto& j : state["entities"])
    if (j["id"] == e->id()) return nlohmann::json::parse(j.dump());
  return nullptr;
}

TEST(SkeletalEntity, ReportsItsAnimationFrameAndLengthAndItsSpriteName) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  auto* p = create_entity<Puppet>(s.game(), 100, 100);
  EXPECT_EQ(state_of(s, p)["animation"], nullptr) << "no skeleton, no animation";
  p->set_skeleton(test_character(s), "test_character");
  p->set_animation("Idle1");
  // At the default rate each step moves the animation on by one frame.
  s.step(3);
  const auto j = state_of(s, p);
  EXPECT_EQ(j["animation"], "Idle1");
  EXPECT_EQ(j["anim_frame"], 3);
  EXPECT_EQ(j["anim_frames"], 10);
  EXPECT_EQ(j["sprite"], "test_character");
}

TEST(SkeletalEntity, PlaysAtItsRateAndEndsEveryCycle) {
  struct Case {
    double rate;
    int frames, ends;
    double at;
  };
  // Idle1 lasts 10 frames. At rate 1, 25 steps complete two cycles and stop at frame 5; at rate 2,
  // 10 steps cover 20 frames and so end two. Rate 0 stays on frame 0 and never ends.
  const Case cases[] = {{1, 9, 0, 9},  {1, 10, 1, 0}, {1, 25, 2, 5},
                        {2, 10, 2, 0}, {0, 30, 0, 0}, {0.5, 20, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate) + " for " + std::to_string(c.frames));
    // A new world for each case starts both the frame and the end count at zero.
    Scenario s;
    ASSERT_TRUE(s.launch_on("rm_menu"));
    auto* p = create_entity<Puppet>(s.game(), 100, 100);
    p->set_skeleton(test_character(s), "test_character");
    p->set_animation("Idle1");
    p->image_speed = c.rate;
    s.step(c.frames);
    EXPECT_EQ(p->ends, c.ends);
    EXPECT_DOUBLE_EQ(p->anim_frame(), c.at);
  }
}

// Turned by 90 degrees, the half extents 20 and 30 change places, giving 70..130 by 80..120.
// Negative scales mirror the body, but left must stay below right and top below bottom.
TEST(SkeletalEntity, ItsCollisionBoxIsTheSetupBodyAtItsPlacement) {
  struct Case {
    double xscale, yscale, angle;
    Rect box;
  };
  // The body spans (-20, -30)..(20, 30); the arm that sticks out to the right is not part of it,
  // and neither is an animation that throws the body about.
  const Case cases[] = {
      {1, 1, 0, {80, 70, 120, 130}},      {0.5, 0.5, 0, {90, 85, 110, 115}},
      {-0.5, 0.5, 0, {90, 85, 110, 115}}, {0.5, -0.5, 0, {90, 85, 110, 115}},
      {1, 1, 90, {70, 80, 130, 120}},
  };
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  auto* p = create_entity<Puppet>(s.game(), 100, 100);
  p->set_skeleton(test_character(s), "test_character");
  // Played for two steps, so the box is measured while the animated pose differs from the setup
  // pose.
  p->set_animation("Happy1");
  s.step(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.xscale) + " " + std::to_string(c.yscale) + " " +
                 std::to_string(c.angle));
    // No step runs between these assignments and bbox(), so the box has to follow the current
    // placement at once.
    p->image_xscale = c.xscale;
    p->image_yscale = c.yscale;
    p->image_angle = c.angle;
    const auto box = p->bbox();
    // Stops here without a box, since the next lines dereference it.
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->left, c.box.left, 1e-9);
    EXPECT_NEAR(box->top, c.box.top, 1e-9);
    EXPECT_NEAR(box->right, c.box.right, 1e-9);
    EXPECT_NEAR(box->bottom, c.box.bottom, 1e-9);
    EXPECT_TRUE(p->point_on(100, 100, true));
    // Just past the right edge there is no hit, although the arm sticks out on that side.
    EXPECT_FALSE(p->point_on(c.box.right + 1, 100, true));
  }
}

TEST(SkeletalEntity, ASpriteThatCannotBeLoadedLeavesItEmptyWithOneMessage) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  // Three entities ask for the same missing sprite, so the failure must be remembered by name,
  // beyond a single entity, for the message to appear only once.
  for (int i = 0; i < 3; ++i) {
    auto* p = create_entity<Puppet>(s.game(), 100, 100);
    EXPECT_FALSE(p->set_skeleton("spr_no_such_character"));
    EXPECT_FALSE(p->has_skeleton());
    EXPECT_FALSE(p->bbox());
    // A name that climbs out through "../" is refused as a name, with a different error from that
    // of a file that cannot be read.
    EXPECT_FALSE(p->set_skeleton("../config/product"));
  }
  s.step();
  int messages = 0;
  for (const auto& line : s.trace_of("debug"))
    if (line["text"].get<std::string>().find("spr_no_such_character") != std::string::npos)
      ++messages;
  EXPECT_EQ(messages, 1);
  EXPECT_NE(s.game().skeletons().error("spr_no_such_character").find("cannot be read"),
            std::string::npos);
  EXPECT_NE(s.game().skeletons().error("../config/product").find("not a sprite name"),
            std::string::npos);
}

}  // namespace
}  // namespace hp::test
