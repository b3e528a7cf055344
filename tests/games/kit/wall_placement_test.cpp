// The walls a screen's layout places: each where it is put, at its own size, and so knowing its
// side before it fits itself to the window.
#include "games/kit/edge_wall.h"

#include "tests/games/kit/kit_world.h"

namespace hp::test {
namespace {

struct placed_wall : edge_wall {
  HP_ENTITY(placed_wall)
  WallFit fit() const override { return WallFit{WallFit::Band, 0.15}; }
};

TEST_F(KitWorld, PlacedWallsStandWherePutAtTheirSizeAndKnowTheirSides) {
  const std::vector<WallPlacement> walls = {
      {512, 40, 1600, 30}, {512, 535, 1600, 30}, {120, 287.5, 30, 720}, {1004, 287.5, 30, 720}};
  const std::vector<RoomPlacement> layout = place_walls<placed_wall>(walls);
  ASSERT_EQ(layout.size(), walls.size());
  const ImageId unit = s.solid_image(1, 1);
  for (size_t i = 0; i < walls.size(); ++i) {
    SCOPED_TRACE(i);
    Entity* e = layout[i].make(game(), layout[i].x, layout[i].y);
    auto* wall = dynamic_cast<placed_wall*>(e);
    ASSERT_NE(wall, nullptr);
    wall->sprite_index = unit;
    EXPECT_EQ(wall->x, walls[i].x);
    EXPECT_EQ(wall->y, walls[i].y);
    const Rect b = *wall->bbox();
    EXPECT_NEAR(b.right - b.left, walls[i].size_x, 1e-6);
    EXPECT_NEAR(b.bottom - b.top, walls[i].size_y, 1e-6);
    wall->on_room_start();
    EXPECT_EQ(wall->pos, static_cast<int>(i)) << "top, bottom, left, right";
    EXPECT_NEAR(wall->image_xscale, walls[i].size_x, 1e-6) << "not stretched by its fit";
  }
}

}  // namespace
}  // namespace hp::test
