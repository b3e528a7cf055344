// Edge walls fit themselves to the visible area of any window: stretched along a whole edge and
// put on it, or put at a band in from the top and bottom edges without stretching.
#include "games/kit/edge_wall.h"

#include "tests/games/kit/kit_world.h"

namespace hp::test {
namespace {

// One wall as placed, the window it must fit, and the side expected back: 0 top, 1 bottom, 2 left,
// 3 right.
struct WallCase {
  const char* name;
  int window_w, window_h;
  double x, y, xscale, yscale;  // as a room layout places the wall (on a 1 x 1 picture)
  WallFit fit;
  int pos;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of the struct's bytes.
void PrintTo(const WallCase& c, std::ostream* os) {
  *os << c.name;
}

class EdgeWall : public ::testing::TestWithParam<WallCase> {};

TEST_P(EdgeWall, FitsTheVisibleArea) {
  const WallCase c = GetParam();
  Scenario s;
  Options o = s.options();
  o.window_w = c.window_w;
  o.window_h = c.window_h;
  ASSERT_TRUE(s.launch_on("rm_parental", {}, o));
  Game& game = s.game();
  const Globals& g = game.g;
  auto* wall = game.create<kit_block>(c.x, c.y);
  // On a 1 x 1 picture the scale is the size in room units, so scales of 1024 and 40 make a wall
  // 1024 wide and 40 high.
  wall->sprite_index = s.solid_image(1, 1);
  wall->image_xscale = c.xscale;
  wall->image_yscale = c.yscale;
  // Copied before the fit, which may move or resize the wall, so that the band cases can compare
  // sizes afterwards.
  const Rect before = *wall->bbox();

  EXPECT_EQ(fit_edge_wall(*wall, g, c.fit), c.pos);
  const Rect box = *wall->bbox();
  // Top and bottom walls run across the view. Only the edge coordinate on the wall's own axis is
  // used below; for a side wall edge_y still gets a value, but nothing reads it.
  const bool across = c.pos == kWallTop || c.pos == kWallBottom;
  const double edge_y = c.pos == kWallTop ? g.view_y : g.view_y + g.game_height;
  const double edge_x = c.pos == kWallLeft ? g.view_x : g.view_x + g.game_width;
  // A stretched wall must span the view along its length, while its position, not its box, lands
  // on the edge.
  if (c.fit.kind == WallFit::Stretch) {
    if (across) {
      EXPECT_NEAR(box.left, g.view_x, 1e-6);
      EXPECT_NEAR(box.right, g.view_x + g.game_width, 1e-6);
      EXPECT_NEAR(wall->y, edge_y, 1e-6);
    } else {
      EXPECT_NEAR(box.top, g.view_y, 1e-6);
      EXPECT_NEAR(box.bottom, g.view_y + g.game_height, 1e-6);
      EXPECT_NEAR(wall->x, edge_x, 1e-6);
    }
  } else {
    EXPECT_NEAR(box.right - box.left, before.right - before.left, 1e-6) << "never stretched";
    EXPECT_NEAR(box.bottom - box.top, before.bottom - before.top, 1e-6);
    if (across) {
      // The band is a fraction of the visible height: at 0.15 and a height of 600, the wall sits
      // 90 in from its edge.
      const double in = c.fit.band * g.game_height;
      EXPECT_NEAR(wall->y, c.pos == kWallTop ? g.view_y + in : g.view_y + g.game_height - in, 1e-6);
      // The untouched coordinate is compared exactly, as no arithmetic should have reached it.
      EXPECT_EQ(wall->x, c.x);
    } else {
      EXPECT_EQ(wall->x, c.x) << "side walls stay where they were placed";
      EXPECT_EQ(wall->y, c.y);
    }
  }
}

// The second value is the band, which the checks for stretched walls don't read.
constexpr WallFit kStretch{WallFit::Stretch, 0};
constexpr WallFit kBand{WallFit::Band, 0.15};

INSTANTIATE_TEST_SUITE_P(
    Windows, EdgeWall,
    ::testing::Values(
        WallCase{"StretchTopAt16by9", 1280, 720, 512, 10, 1024, 40, kStretch, 0},
        WallCase{"StretchBottomAt4by3", 1024, 768, 512, 560, 1024, 40, kStretch, 1},
        WallCase{"StretchLeftOnAWidePhone", 2400, 1080, 15, 288, 40, 575, kStretch, 2},
        WallCase{"StretchRightOnAWidePhone", 2400, 1080, 1000, 288, 40, 575, kStretch, 3},
        WallCase{"StretchRightAt4by3", 1024, 768, 1000, 300, 40, 575, kStretch, 3},
        WallCase{"BandTopAt4by3", 1024, 768, 512, 20, 1024, 30, kBand, 0},
        WallCase{"BandBottomOnAWidePhone", 2400, 1080, 512, 500, 1024, 30, kBand, 1},
        WallCase{"BandLeftStays", 1280, 720, 140, 288, 30, 400, kBand, 2},
        WallCase{"BandRightStays", 800, 800, 990, 288, 30, 400, kBand, 3}),
    [](const auto& info) { return std::string(info.param.name); });

// The smallest concrete wall: it only chooses the fit, leaving the side and visibility to
// edge_wall.
struct kit_wall : edge_wall {
  HP_ENTITY(kit_wall)
  WallFit fit() const override { return kStretch; }
};

TEST(EdgeWallEntity, ItsSideIsUnknownUntilTheScreenStarts) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental"));
  auto* wall = s.game().create<kit_wall>(512, 560);
  wall->sprite_index = s.solid_image(1, 1);
  wall->image_xscale = 1024;
  wall->image_yscale = 40;
  // The picture and scale are given after creation, so the side can't be settled in create; -1
  // stands for not yet known.
  EXPECT_EQ(wall->pos, -1);
  // Called by hand, because this wall was created after the launch into the room. The placement
  // matches the bottom case in the table above, hence the expected side.
  wall->on_room_start();
  EXPECT_EQ(wall->pos, kWallBottom);
  EXPECT_FALSE(wall->visible) << "felt, not seen, without the development aids";
}

}  // namespace
}  // namespace hp::test
