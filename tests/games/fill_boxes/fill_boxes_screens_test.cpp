// Pictures of the fill-the-boxes screen for people to look at, in four windows, at each stage:
// one, two and four boxes with shapes in them, shapes riding the conveyor and one in the finger.
// Every box stands inside the visible area in each window.
#include "tests/games/fill_boxes/boxes_game.h"
#include "tests/support/look_windows.h"

namespace hp::test {
namespace {

class BoxesScreen : public BoxesGame, public ::testing::WithParamInterface<LookWindow> {};

TEST_P(BoxesScreen, EachStageInTheWindow) {
  const LookWindow c = GetParam();
  ASSERT_TRUE(start(nlohmann::json::object(), nlohmann::json::object(), 4, c.w, c.h));
  ASSERT_TRUE(wait_for_boxes(1));
  const std::pair<int, size_t> stages[] = {{0, 1}, {2, 2}, {4, 4}};  // boxes to complete first
  for (const auto& [complete_first, standing] : stages) {
    SCOPED_TRACE(standing);
    for (int i = 0; i < complete_first; ++i) complete(*boxes().front());
    ASSERT_TRUE(wait_for_boxes(standing));
    // Two shapes into each box, taken off the conveyor by a finger.
    clear_conveyor();
    for (g3_box* b : boxes())
      for (int k = 0; k < 2; ++k) {
        g3_shape* p = ride(b->color, (k * 2 + static_cast<int>(b->x)) % 5, 200);
        drag_to(*p, b->x, b->y - 60);
        ASSERT_TRUE(p->placed);
      }
    s.step(30);
    for (const g3_box* b : boxes()) {
      const Rect r = *b->bbox();
      EXPECT_GE(r.left, game().g.view_x - 1);
      EXPECT_LE(r.right, game().g.view_x + game().g.game_width + 1);
      EXPECT_LE(b->y + 95, game().g.view_y + game().g.game_height + 1) << "its bottom shows";
    }
    // Shapes riding, and one in the finger.
    ride(boxes().front()->color, 1, game().g.view_y + 100);
    ride(2, 4, game().g.view_y + 280);
    g3_shape* held = ride(boxes().back()->color, 3, game().g.view_y + 440);
    s.step();
    down(0, held->x, held->y);
    move(0, held->x + 120, held->y - 30);
    const auto file = Scenario::output_dir() / ("fill_boxes_" + std::string(c.name) + "_" +
                                                std::to_string(standing) + "_boxes.png");
    std::string error;
    EXPECT_TRUE(game().platform().save_screenshot(file, error)) << error;
    up(0, held->x, held->y);
    s.step(40);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, BoxesScreen, ::testing::ValuesIn(look_windows(false)),
                         look_window_name);

}  // namespace
}  // namespace hp::test
