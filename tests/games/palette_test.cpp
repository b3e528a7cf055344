// The palette's rules: the components the recolouring draw takes, the runtime blend colour,
// the circle's half scale and the facing of wandering characters.
#include <gtest/gtest.h>

#include "core/game.h"
#include "games/palette.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

// Pins down the numeric conventions that drawing code relies on: colour components as fractions of
// 255, a packed blend colour, and angles in degrees kept from 0 up to 360. Walker is a bare entity
// that gives apply_facing something to turn.
struct Walker : Entity {
  HP_ENTITY(Walker)
};

TEST(Palette, OrangeHasItsComponentsAndShowsOrangeThroughTheRuntimeBlend) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  const Game& g = s.game();
  ASSERT_EQ(g.g.color_name[3], "orange");
  EXPECT_EQ(body_components(g, 3), (ColorComponents{1.0, 180 / 255.0, 0.0}));
  EXPECT_EQ(cap_components(g, 3), (ColorComponents{208 / 255.0, 1 / 255.0, 201 / 255.0}));
  // Packed with red lowest, 255, 180 and 0 make 0x00B4FF.
  const uint32_t blend = palette_blend(g, 3);
  EXPECT_EQ(blend & 0xFF, 0xFFu) << "red in the low byte";
  EXPECT_EQ((blend >> 8) & 0xFF, 180u);
  EXPECT_EQ((blend >> 16) & 0xFF, 0u) << "blue byte 0";
  EXPECT_EQ(g.g.colors.size(), 12u);
  EXPECT_EQ(g.g.cap_colors.size(), 12u);
  EXPECT_EQ(g.g.shape_name.size(), 5u);
}

TEST(Palette, TheCircleIsDrawnAtHalfTheGamesScale) {
  for (double s : {0.36, 0.26, 0.4, 0.32}) {
    EXPECT_DOUBLE_EQ(character_scale("circle", s), s / 2);
    for (const char* shape : {"pentagon", "rectangle", "square", "triangle"})
      EXPECT_DOUBLE_EQ(character_scale(shape, s), s);
  }
}

TEST(Palette, WanderersLeanWithinTheLimitAndWalkLeftMirrored) {
  struct Case {
    double heading, limit, rotation;
    bool flipped;
  };
  // Rightward headings are clamped around 0: 300 is a lean of -60, cut to -30 and wrapped to 330.
  // Leftward ones take 180 minus the clamped lean: 100 is -80 from 180, cut to -30, giving 210.
  const Case cases[] = {
      {0, 30, 0, false},     {20, 30, 20, false},   {60, 30, 30, false},   {89, 20, 20, false},
      {300, 30, 330, false}, {345, 30, 345, false}, {270, 20, 340, false}, {180, 30, 180, true},
      {170, 30, 190, true},  {100, 30, 210, true},  {260, 20, 160, true},  {-10, 30, 350, false},
  };
  World w{WorldServices{}};
  auto* e = w.create<Walker>(0, 0);
  for (const Case& c : cases) {
    // The entity is shared by all cases, so the scale is made positive again or a mirrored case
    // could pass its sign on.
    e->image_yscale = 0.26;
    apply_facing(*e, c.heading, c.limit);
    EXPECT_DOUBLE_EQ(e->image_angle, c.rotation) << c.heading;
    EXPECT_EQ(e->image_yscale < 0, c.flipped) << c.heading;
    EXPECT_DOUBLE_EQ(std::fabs(e->image_yscale), 0.26) << c.heading;
  }
}

}  // namespace
}  // namespace hp::test
