// A game piece's character: its drawer is set up with the piece as owner, the colours of the
// piece's colour, the game's scale (half for the circle), and the piece's collision box is the
// character's; the pose goes to the drawer at the end of a frame, alpha only where asked.
#include "games/kit/piece_character.h"

#include "games/g2_shapeDrawer.h"
#include "games/shape_drawer_owner.h"
#include "tests/games/kit/kit_world.h"

namespace hp::test {
namespace {

// Checks that a piece and the separate drawer made for it agree in scale, colour and collision
// box, and that later changes of pose reach the drawer through copy_pose. kit_shape is a bare
// owner whose empty on_draw paints nothing. The parameterised fixture needs TestWithParam as its
// base, so each test launches its own Scenario instead of inheriting the one in KitWorld.
struct kit_shape : mtObj, ShapeDrawerOwner {
  HP_ENTITY(kit_shape)
  void on_draw() override {}
};

struct LookCase {
  const char* name;
  int shape, color;
  // The scale is what the piece asks for and drawn is what both entities must end up with, so a
  // circle asking for 0.26 is drawn at 0.13.
  double scale, drawn;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in a failure
// instead of its raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) {
  *os << c.name;
}

class PieceCharacter : public ::testing::TestWithParam<LookCase> {};

TEST_P(PieceCharacter, TheDrawerCarriesTheCharacterOfThePiece) {
  const LookCase c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental"));
  Game& g = s.game();
  auto* piece = g.create<kit_shape>(400, 300);
  auto* drawer =
      set_up_piece_character<g2_shapeDrawer>(g, *piece, {c.shape, c.color, c.scale, "Appear1"});
  ASSERT_NE(drawer, nullptr);
  EXPECT_EQ(g.resolve(drawer->shape), piece);
  EXPECT_EQ(drawer->x, 400);
  EXPECT_EQ(drawer->animation(), "Appear1");
  EXPECT_EQ(piece->animation(), "") << "the piece itself plays nothing";
  // One axis is checked on each entity, x on the drawer and y on the piece, so the halving must
  // have reached both.
  EXPECT_DOUBLE_EQ(drawer->image_xscale, c.drawn);
  EXPECT_DOUBLE_EQ(piece->image_yscale, c.drawn);
  const ColorComponents body = body_components(g, c.color), cap = cap_components(g, c.color);
  EXPECT_EQ((ColorComponents{drawer->colr, drawer->colg, drawer->colb}), body);
  EXPECT_EQ((ColorComponents{drawer->cap_colr, drawer->cap_colg, drawer->cap_colb}), cap);
  EXPECT_EQ(piece->picture_name(), "spr_a_" + g.g.shape_name[static_cast<size_t>(c.shape)]);
  const std::optional<Rect> box = piece->bbox(), drawn = drawer->bbox();
  ASSERT_TRUE(box && drawn);
  EXPECT_NEAR(box->left, drawn->left, 1e-9);
  EXPECT_NEAR(box->bottom, drawn->bottom, 1e-9);
  // Without a minimum width, two boxes that were equally tiny would pass the comparison above.
  EXPECT_GT(box->right - box->left, 20) << "a body a finger can find";
}

INSTANTIATE_TEST_SUITE_P(Looks, PieceCharacter,
                         ::testing::Values(LookCase{"CircleAtHalf", 0, 3, 0.26, 0.13},
                                           LookCase{"Square", 3, 7, 0.26, 0.26},
                                           LookCase{"TriangleFindColourScale", 4, 10, 0.26, 0.26}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PiecePose, TheDrawerTakesThePosesAndTheAlphaOnlyWhereAsked) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental"));
  Game& g = s.game();
  auto* piece = g.create<kit_shape>(0, 0);
  auto* drawer = set_up_piece_character<g2_shapeDrawer>(g, *piece, {1, 2, 0.26, "Run1"});
  piece->x = 120;
  piece->y = 80;
  piece->image_angle = 25;
  // The negative value marks a mirrored piece, and the copy has to keep the sign as well as the
  // size.
  piece->image_yscale = -0.26;
  piece->depth = -3;
  piece->image_speed = 2;
  piece->image_alpha = 0.4;
  copy_pose(*piece, *drawer, {});
  EXPECT_EQ(drawer->x, 120);
  EXPECT_EQ(drawer->y, 80);
  EXPECT_EQ(drawer->image_angle, 25);
  EXPECT_EQ(drawer->image_yscale, -0.26);
  EXPECT_EQ(drawer->depth, -3);
  EXPECT_EQ(drawer->image_speed, 2);
  // The piece is at 0.4 by now, so a drawer still at 1 shows that the default options leave alpha
  // out.
  EXPECT_EQ(drawer->image_alpha, 1);
  copy_pose(*piece, *drawer, {.alpha = true});
  EXPECT_EQ(drawer->image_alpha, 0.4);
}

}  // namespace
}  // namespace hp::test
