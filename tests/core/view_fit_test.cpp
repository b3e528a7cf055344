/*
 * Checks how a window size becomes a game view and what then depends on that view. fit_view is
 * tested as a plain calculation over many window shapes, and setup_view through a Game on a
 * headless window, where the fit must reach both the globals and the world's view. The tests for
 * align_ui and out_of_port put a fit into the globals with use_fit first, since their results
 * depend on the view's offset and size.
 */
#include "core/view_fit.h"

#include <gtest/gtest.h>

#include <memory>

#include "core/game.h"
#include "platform/headless/headless_platform.h"
#include "runtime/entity.h"

namespace hp {
namespace {

// A bare entity on the stack, never added to a world; the tests of align_ui need just its x and y.
struct Element : Entity {
  std::string_view type_name() const override { return "element"; }
};

TEST(ViewFit, FitsEveryWindowShape) {
  struct Case {
    double w, h;
    WindowTurn turn;
    ViewFit expected;
  };
  const double wide_port = 300.0 * 1440 / 575;
  constexpr WindowTurn desk = WindowTurn::Never, phone = WindowTurn::WhenUpright;
  // The view grows from 1024x575 in one direction, up to 1440 wide or 800 high, and stays centred.
  // For 800x600 the height is 1024 * 600 / 800 = 768 and view_y is (575 - 768) / 2 = -96.5. At
  // 900x300 the width would be 1725, so it stops at 1440, view_x is (1024 - 1440) / 2 = -208, and
  // the port narrows to 300 * 1440 / 575.
  const Case cases[] = {
      {960, 540, desk, {1024, 576, 0, -0.5, 960, 540}},
      {1280, 720, desk, {1024, 576, 0, -0.5, 1280, 720}},
      {1024, 575, desk, {1024, 575, 0, 0, 1024, 575}},
      {800, 600, desk, {1024, 768, 0, -96.5, 800, 600}},
      {600, 600, desk, {1024, 800, 0, -112.5, 600, 468.75}},   // squarer than 1024:800: letterboxed
      {1150, 575, desk, {1150, 575, -63, 0, 1150, 575}},       // 2:1
      {900, 300, desk, {1440, 575, -208, 0, wide_port, 300}},  // wider than 1440:575: pillarboxed
      {1, 1, desk, {1024, 800, 0, -112.5, 1, 0.78125}},
      // A desktop window taller than wide keeps its width: the tallest view, bars above and below.
      {960, 1052, desk, {1024, 800, 0, -112.5, 960, 750}},
      {400, 700, desk, {1024, 800, 0, -112.5, 400, 312.5}},
      {540, 960, desk, {1024, 800, 0, -112.5, 540, 421.875}},
      // A phone held upright is laid out as if turned on its side.
      {540, 960, phone, {1024, 576, 0, -0.5, 960, 540}},
      {960, 540, phone, {1024, 576, 0, -0.5, 960, 540}},
      {1052, 960, phone, {1024, 800, 0, -112.5, 1052, 821.875}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << c.w << "x" << c.h << (c.turn == phone ? " turned when upright" : ""));
    const std::optional<ViewFit> f = fit_view(c.w, c.h, c.turn);
    ASSERT_TRUE(f.has_value());
    EXPECT_DOUBLE_EQ(f->game_width, c.expected.game_width);
    EXPECT_DOUBLE_EQ(f->game_height, c.expected.game_height);
    EXPECT_DOUBLE_EQ(f->view_x, c.expected.view_x);
    EXPECT_DOUBLE_EQ(f->view_y, c.expected.view_y);
    EXPECT_DOUBLE_EQ(f->port_w, c.expected.port_w);
    EXPECT_DOUBLE_EQ(f->port_h, c.expected.port_h);
  }
  EXPECT_NEAR(wide_port, 751.3, 0.01);
}

TEST(ViewFit, AWindowWithoutAreaHasNoFit) {
  EXPECT_FALSE(fit_view(0, 720).has_value());
  EXPECT_FALSE(fit_view(1280, 0).has_value());
  EXPECT_FALSE(fit_view(0, 0).has_value());
  // Each side must be large enough by itself: half a pixel is refused although 1x1 has a fit, and
  // two negative sides are refused although their product is positive.
  EXPECT_FALSE(fit_view(0.5, 600).has_value());
  EXPECT_FALSE(fit_view(-10, -10).has_value());
}

class ViewFitGame : public ::testing::Test {
 protected:
  ViewFitGame() {
    WorldServices services;
    services.platform = &platform_;
    game_ = std::make_unique<Game>(std::move(services));
    game_->set_debug_echo(false);
  }

  // The view globals of a fit, as setup_view would leave them.
  void use_fit(double w, double h) {
    // The result is used unchecked, so w and h must describe a window that has a fit.
    const ViewFit f = *fit_view(w, h);
    game_->g.game_width = f.game_width;
    game_->g.game_height = f.game_height;
    game_->g.view_x = f.view_x;
    game_->g.view_y = f.view_y;
  }

  HeadlessPlatform platform_{1280, 720};
  std::unique_ptr<Game> game_;
};

TEST_F(ViewFitGame, SetupViewStoresTheFitInTheGlobalsAndTheView) {
  Globals& g = game_->g;
  // Clearing these first proves that setup_view fills them in itself.
  g.ref_width = g.ref_height = g.max_width = g.max_height = 0;
  setup_view(*game_);
  EXPECT_EQ(g.ref_width, 1024);
  EXPECT_EQ(g.ref_height, 575);
  EXPECT_EQ(g.max_width, 1440);
  EXPECT_EQ(g.max_height, 800);
  EXPECT_DOUBLE_EQ(g.game_width, 1024);
  EXPECT_DOUBLE_EQ(g.game_height, 576);
  EXPECT_DOUBLE_EQ(g.view_x, 0);
  EXPECT_DOUBLE_EQ(g.view_y, -0.5);
  EXPECT_DOUBLE_EQ(g.display_w, 1280);
  EXPECT_DOUBLE_EQ(g.display_h, 720);
  const View& v = game_->view();
  EXPECT_DOUBLE_EQ(v.x, 0);
  EXPECT_DOUBLE_EQ(v.y, -0.5);
  EXPECT_DOUBLE_EQ(v.w, 1024);
  EXPECT_DOUBLE_EQ(v.h, 576);
  EXPECT_EQ(v.port_w, 1280);
  EXPECT_EQ(v.port_h, 720);
}

TEST_F(ViewFitGame, SetupViewRoundsTheWorldsPortToWholePixels) {
  HeadlessPlatform wide(900, 300);
  WorldServices services;
  services.platform = &wide;
  Game game(std::move(services));
  setup_view_start(game);
  EXPECT_DOUBLE_EQ(game.g.game_width, 1440);
  EXPECT_DOUBLE_EQ(game.g.view_x, -208);
  // The global keeps the exact width of about 751.3, while the world's port below is rounded to
  // 751.
  EXPECT_DOUBLE_EQ(game.g.display_w, 300.0 * 1440 / 575);
  EXPECT_EQ(game.view().port_w, 751);
  EXPECT_EQ(game.view().port_h, 300);
  EXPECT_DOUBLE_EQ(game.view().w, 1440);
}

TEST(ViewFitPlatform, OnlyPhonesTurnAnUprightWindow) {
  struct Case {
    PlatformType platform;
    double game_height, display_w, display_h;
  };
  // The window is 400x700. The desktop keeps its width and stops at the tallest view, so the port
  // is 400 * 800 / 1024 = 312.5 high. Phones are laid out as 700x400, which gives a view height of
  // 1024 * 400 / 700, the same as 1024 / 1.75.
  const Case cases[] = {
      {PlatformType::Desktop, 800, 400, 312.5},
      {PlatformType::Android, 1024 / 1.75, 700, 400},
      {PlatformType::Ios, 1024 / 1.75, 700, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform_name(c.platform));
    HeadlessPlatform upright(400, 700);
    WorldServices services;
    services.platform = &upright;
    services.device.platform = c.platform;
    Game game(std::move(services));
    game.set_debug_echo(false);
    setup_view(game);
    EXPECT_DOUBLE_EQ(game.g.game_width, 1024);
    EXPECT_DOUBLE_EQ(game.g.game_height, c.game_height);
    EXPECT_DOUBLE_EQ(game.g.display_w, c.display_w);
    EXPECT_DOUBLE_EQ(game.g.display_h, c.display_h);
  }
}

TEST_F(ViewFitGame, AlignUiMovesElementsTowardsTheirEdge) {
  struct Case {
    double x, y;
    int type;
    double expected_x, expected_y;
  };
  use_fit(900, 300);  // 3:1, view_x -208, view_y 0, centre (512, 287.5)
  // Type 0 shifts an element by the view's offset, away from the centre: 700 + 208 = 908 on the
  // right, 100 - 208 = -108 on the left. Types -1 and 1 leave it in place.
  const Case wide[] = {
      {700, 100, 0, 908, 100},     {100, 500, 0, -108, 500},
      {512, 287.5, 0, 304, 287.5},  // on the centre line counts as left
      {700, 100, -1, 700, 100},    {700, 100, 1, 700, 100},
  };
  for (const Case& c : wide) {
    Element e;
    e.x = c.x;
    e.y = c.y;
    align_ui(*game_, e, c.type);
    EXPECT_DOUBLE_EQ(e.x, c.expected_x) << c.x << "," << c.y << " type " << c.type;
    EXPECT_DOUBLE_EQ(e.y, c.expected_y) << c.x << "," << c.y << " type " << c.type;
  }

  use_fit(800, 600);  // 4:3, view_y -96.5, centre (512, 287.5)
  // In a tall view the same shift works on y alone, 500 + 96.5 = 596.5, and a point exactly on the
  // centre line counts as above it.
  const Case tall[] = {
      {100, 500, 0, 100, 596.5},  // below the centre moves down
      {900, 50, 0, 900, -46.5},   // above it moves up
      {900, 287.5, 0, 900, 191},
  };
  for (const Case& c : tall) {
    Element e;
    e.x = c.x;
    e.y = c.y;
    align_ui(*game_, e, c.type);
    EXPECT_DOUBLE_EQ(e.x, c.expected_x) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(e.y, c.expected_y) << c.x << "," << c.y;
  }
}

TEST_F(ViewFitGame, OutOfPortWhenThePointerLeavesTheVisibleArea) {
  struct Case {
    double x, y;
    bool out;
  };
  use_fit(900, 300);  // visible x from -208 to 1232, y from 0 to 575
  // The edges themselves count as outside: -208 is out and -207 is in, and likewise 1232 and 1231
  // at the right edge.
  const Case cases[] = {
      {512, 287, false}, {-207, 1, false}, {1231, 574, false}, {-208, 287, true}, {1232, 287, true},
      {512, 0, true},    {512, 575, true}, {-300, 287, true},  {512, 700, true},
  };
  for (const Case& c : cases) {
    Input& in = game_->input();
    // The touch is never released between rows, so the first row presses and the later ones move
    // the same finger.
    if (in.point(0).down) {
      ASSERT_TRUE(in.queue_touch(0, Input::Phase::Move, c.x, c.y));
    } else {
      ASSERT_TRUE(in.queue_touch(0, Input::Phase::Down, c.x, c.y));
    }
    in.begin_frame();
    // Confirms that begin_frame has taken up the queued touch; otherwise the next check could be
    // judging the previous row's position.
    ASSERT_DOUBLE_EQ(in.pointer_x(), c.x);
    EXPECT_EQ(out_of_port(*game_), c.out) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace hp
