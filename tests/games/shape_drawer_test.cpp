// The shape drawer: it relays the ends of its animations to its owner, keeps a quiet footstep
// going while its character walks, and paints the body and cap masks in the owner's colours.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/screen_flow.h"
#include "games/g1_shapeDrawer.h"
#include "games/g2_shapeDrawer.h"
#include "games/shape_drawer_owner.h"
#include "tests/support/scenario.h"
#include "tests/support/test_skeleton.h"

namespace hp::test {
namespace {

// Runs drawers frame by frame and watches what reaches the Owner each one points at: animation
// ends arrive as a user event with the name in aniName, and the current footstep's sound id sits
// in walk. drawer_for makes that link by storing the owner's reference in the drawer. The painting
// test looks instead at the vertex list of the finished frame, where the colours of each slot can
// be read back.
struct Owner : Entity, ShapeDrawerOwner {
  HP_ENTITY(Owner)
  void on_user(int n) override {
    // The name is read while the event is being handled, so the drawer must have written aniName
    // before raising it.
    if (n == kAnimationEnded) relayed.push_back(aniName);
  }
  std::vector<std::string> relayed;
};

// The link is an entity reference and not a pointer, which lets a test destroy the owner while its
// drawer lives on.
template <class Drawer>
Drawer* drawer_for(Scenario& s, Owner* owner, const std::string& animation) {
  auto* d = create_entity<Drawer>(s.game(), 300, 300);
  d->set_skeleton(test_character(s), "test_character");
  d->set_animation(animation);
  d->shape = owner->ref();
  return d;
}

TEST(ShapeDrawer, RelaysEveryEndOfItsAnimationToItsOwnerAndNothingForAnEmptyName) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  auto* owner = create_entity<Owner>(s.game(), 0, 0);
  auto* d = drawer_for<g1_shapeDrawer>(s, owner, "Happy1");  // 5 frames
  // Ten steps of a five-frame animation reach its end twice.
  s.step(10);
  EXPECT_EQ(owner->relayed, (std::vector<std::string>{"Happy1", "Happy1"}))
      << "each repeat is an end the owner counts";
  EXPECT_EQ(owner->aniName, "Happy1");

  owner->aniName = "untouched";
  owner->relayed.clear();
  d->set_animation("");
  // Called by hand, so the check does not depend on whether an empty animation would come to an
  // end while stepping.
  d->on_animation_end();
  EXPECT_EQ(owner->aniName, "untouched");
  EXPECT_TRUE(owner->relayed.empty());

  // A drawer whose owner is gone relays to nobody and does not fall over.
  d->set_animation("Happy1");
  owner->destroy();
  // Six steps are more than the animation's five frames, so at least one end falls after the owner
  // has gone.
  s.step(6);
  EXPECT_TRUE(d->alive());
}

TEST(ShapeDrawer, EachWalkingCharacterKeepsItsOwnQuietFootstepAndAStoppedOneStartsNoNewOne) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  auto* first = create_entity<Owner>(g, 0, 0);
  auto* second = create_entity<Owner>(g, 0, 0);
  EXPECT_EQ(first->walk, kNoSound);
  auto* walking = drawer_for<g2_shapeDrawer>(s, first, "Run1");
  drawer_for<g2_shapeDrawer>(s, second, "Run1");
  s.step();
  ASSERT_NE(first->walk, kNoSound);
  ASSERT_NE(second->walk, kNoSound);
  // Separate ids show that the second walker started a sound of its own and did not share the
  // first one's.
  EXPECT_NE(first->walk, second->walk);
  for (Owner* o : {first, second}) {
    EXPECT_TRUE(g.audio().is_playing(o->walk));
    EXPECT_DOUBLE_EQ(g.audio().gain(o->walk), 0.12);
  }
  const SoundId first_step = first->walk;
  s.step(5);
  EXPECT_EQ(first->walk, first_step) << "no new footstep while the last one plays";

  walking->set_animation("Idle1");
  // The length is in seconds and 30 frames make a second, so a sound of half a second lasts 15
  // steps. The loop below runs for three lengths and ten frames more, enough for the sound to end
  // and start again.
  const double length_frames = g.audio().length("snd_gc_shape_walk") * 30;
  std::set<SoundId> second_steps;
  for (int i = 0; i < static_cast<int>(length_frames) * 3 + 10; ++i) {
    s.step();
    second_steps.insert(second->walk);
  }
  // A stopped walker keeps the id of its finished footstep, so code that wants to know whether a
  // step is sounding must ask is_playing and not compare with kNoSound.
  EXPECT_EQ(first->walk, first_step);
  EXPECT_FALSE(g.audio().is_playing(first->walk)) << "it ran out";
  EXPECT_GE(second_steps.size(), 2u) << "the walker still walking starts its footstep again";
  EXPECT_TRUE(g.audio().is_playing(second->walk));
}

TEST(ShapeDrawer, PaintsTheBodyAndCapMasksInItsColoursAndLeavesTheLineArtUntinted) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  auto* owner = create_entity<Owner>(g, 0, 0);
  auto* d = drawer_for<g2_shapeDrawer>(s, owner, "Idle1");
  d->colr = 1, d->colg = 180 / 255.0, d->colb = 0;  // orange
  d->cap_colr = 208 / 255.0, d->cap_colg = 1 / 255.0, d->cap_colb = 201 / 255.0;
  d->depth = -100000;  // drawn last, so its triangles end the list
  s.step();
  const DrawLayer& layer = g.draw().frame().screen;
  // The size is unsigned, so subtracting 18 from a shorter list would wrap round to a huge index.
  ASSERT_GE(layer.vertices.size(), 18u);
  // Body, cap, arm: two triangles (six vertices) each, in slot order, at the end of the list.
  const size_t at = layer.vertices.size() - 18;
  const Rgba body = layer.vertices[at].color, cap = layer.vertices[at + 6].color,
             arm = layer.vertices[at + 12].color;
  // The fractions set on the drawer come back as bytes: 180 / 255.0 is read as 180.
  EXPECT_EQ((std::array<int, 3>{body.r, body.g, body.b}), (std::array<int, 3>{255, 180, 0}));
  EXPECT_EQ((std::array<int, 3>{cap.r, cap.g, cap.b}), (std::array<int, 3>{208, 1, 201}));
  EXPECT_EQ((std::array<int, 3>{arm.r, arm.g, arm.b}), (std::array<int, 3>{255, 255, 255}));
  // The shader belongs to the game and not to this drawer, so a colour left set in it could reach
  // whatever is drawn next.
  EXPECT_FALSE(g.shd_spColorize_.uniform("v_color1")) << "the shader is switched off after";
}

}  // namespace
}  // namespace hp::test
