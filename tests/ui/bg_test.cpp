// The background covers the visible area without distortion: the picture is scaled by one
// factor, centred and cropped, on every shape of display the game fits its view to.
#include "ui/bg.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/view_fit.h"
#include "tests/support/scenario.h"

namespace hp {
namespace {

struct Shape {
  const char* name;
  int w, h;
};

// The window shapes a child meets: a 16:9 screen, a 4:3 tablet, a wide phone and a square one.
const Shape kShapes[] = {
    {"w1280x720", 1280, 720},
    {"w1024x768", 1024, 768},
    {"w2400x1080", 2400, 1080},
    {"w800x800", 800, 800},
};

void PrintTo(const Shape& s, std::ostream* os) {
  *os << s.name;
}

std::string shape_name(const ::testing::TestParamInfo<Shape>& info) {
  return info.param.name;
}

// The scene pictures' size: painted for the largest view.
constexpr double kSceneW = 1440, kSceneH = 800;

class BackgroundCover : public ::testing::TestWithParam<Shape> {};

TEST_P(BackgroundCover, FillsTheVisibleAreaFromTheMiddleOfThePicture) {
  const std::optional<ViewFit> view = fit_view(GetParam().w, GetParam().h);
  ASSERT_TRUE(view.has_value());
  const CoverFit f = cover_fit(kSceneW, kSceneH, view->game_width, view->game_height);
  // Nothing of the area is left bare, and the source rectangle stays inside the picture.
  EXPECT_NEAR(f.w * f.scale, view->game_width, 1e-9);
  EXPECT_NEAR(f.h * f.scale, view->game_height, 1e-9);
  EXPECT_GE(f.left, 0);
  EXPECT_GE(f.top, 0);
  EXPECT_LE(f.left + f.w, kSceneW + 1e-9);
  EXPECT_LE(f.top + f.h, kSceneH + 1e-9);
  // One side is shown whole, and the crop is shared equally by both edges.
  EXPECT_TRUE(std::abs(f.w - kSceneW) < 1e-9 || std::abs(f.h - kSceneH) < 1e-9);
  EXPECT_NEAR(f.left, kSceneW - f.left - f.w, 1e-9);
  EXPECT_NEAR(f.top, kSceneH - f.top - f.h, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(EveryDisplayShape, BackgroundCover, ::testing::ValuesIn(kShapes),
                         shape_name);

TEST(BackgroundCoverFit, ShowsWhatEachShapeOfDisplayCanHold) {
  struct Case {
    double area_w, area_h;
    double scale, left, top;
  };
  const Case cases[] = {
      {1024, 576, 0.72, (1440 - 1024 / 0.72) / 2, 0},  // 16:9 loses a sliver at the sides
      {1024, 768, 0.96, (1440 - 1024 / 0.96) / 2, 0},  // 4:3 loses a strip at each side
      {1440, 575, 1, 0, 112.5},                        // the widest view: top and bottom
      {1024, 800, 1, 208, 0},                          // the tallest view: the sides
      {720, 400, 0.5, 0, 0},                           // exactly the picture's shape
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.area_w << "x" << c.area_h);
    const CoverFit f = cover_fit(kSceneW, kSceneH, c.area_w, c.area_h);
    EXPECT_NEAR(f.scale, c.scale, 1e-9);
    EXPECT_NEAR(f.left, c.left, 1e-9);
    EXPECT_NEAR(f.top, c.top, 1e-9);
  }
}

TEST(BackgroundCoverFit, NothingToDrawWithoutSize) {
  EXPECT_EQ(cover_fit(0, 800, 1024, 576).scale, 0);
  EXPECT_EQ(cover_fit(1440, 800, 0, 576).scale, 0);
  EXPECT_EQ(cover_fit(1440, -1, 1024, 576).scale, 0);
}

// ---- the dot test: round dots on the background stay round on the screen ----

constexpr int kDotRadius = 36;
constexpr uint8_t kDot[4] = {20, 40, 230, 255};

// A scene-sized picture of blue dots on cream, one at the centre and a ring around it.
std::vector<uint8_t> dot_picture() {
  std::vector<uint8_t> px(static_cast<size_t>(kSceneW * kSceneH) * 4);
  std::vector<std::pair<double, double>> centres = {{720, 400}};
  for (int i = 0; i < 8; ++i) {
    const double a = i * 3.14159265358979 / 4;
    centres.push_back({720 + 300 * std::cos(a), 400 + 200 * std::sin(a)});
  }
  for (int y = 0; y < kSceneH; ++y)
    for (int x = 0; x < kSceneW; ++x) {
      bool dot = false;
      for (auto [cx, cy] : centres)
        dot = dot || std::hypot(x + 0.5 - cx, y + 0.5 - cy) <= kDotRadius;
      uint8_t* p = &px[(static_cast<size_t>(y) * kSceneW + x) * 4];
      const uint8_t cream[4] = {250, 240, 210, 255};
      for (int k = 0; k < 4; ++k) p[k] = dot ? kDot[k] : cream[k];
    }
  return px;
}

struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> on;
};

Mask dot_pixels(const std::string& png) {
  Mask m;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) {
    ADD_FAILURE() << "cannot read " << png << ": " << IMG_GetError();
    return m;
  }
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  m.w = s->w;
  m.h = s->h;
  m.on.resize(static_cast<size_t>(m.w) * m.h);
  for (int y = 0; y < m.h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < m.w; ++x)
      m.on[static_cast<size_t>(y) * m.w + x] = row[x * 4 + 2] > 150 && row[x * 4] < 120;
  }
  SDL_FreeSurface(s);
  return m;
}

struct Blob {
  int left, top, right, bottom;
  bool touches_edge;
  double aspect() const { return double(right - left + 1) / double(bottom - top + 1); }
};

std::vector<Blob> blobs(Mask m) {
  std::vector<Blob> out;
  std::vector<int> stack;
  for (int start = 0; start < m.w * m.h; ++start) {
    if (!m.on[start]) continue;
    Blob b{m.w, m.h, -1, -1, false};
    stack.push_back(start);
    m.on[start] = 0;
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % m.w, y = i / m.w;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
      b.touches_edge = b.touches_edge || x == 0 || y == 0 || x == m.w - 1 || y == m.h - 1;
      const int next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
      for (auto [nx, ny] : next) {
        if (nx < 0 || ny < 0 || nx >= m.w || ny >= m.h) continue;
        const int j = ny * m.w + nx;
        if (m.on[j]) {
          m.on[j] = 0;
          stack.push_back(j);
        }
      }
    }
    out.push_back(b);
  }
  return out;
}

class BackgroundDots : public ::testing::TestWithParam<Shape> {};

TEST_P(BackgroundDots, StayRound) {
  test::Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  Options o = s.options();
  o.window_w = GetParam().w;
  o.window_h = GetParam().h;
  o.launch = "rm_parental";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_parental"));
  s.step(60);  // past the transition

  Game& g = s.game();
  const std::vector<uint8_t> px = dot_picture();
  const ImageId dots = g.images().from_pixels(int(kSceneW), int(kSceneH), px, "test_dots");
  bg* background = g.first<bg>();
  ASSERT_NE(background, nullptr);
  background->sprite_index = dots;
  for (Entity* e : g.entities())
    if (e != background) e->visible = false;
  s.step();

  const auto file = s.save_dir() / "dots.png";
  std::string error;
  ASSERT_TRUE(s.session().platform().save_screenshot(file, error)) << error;
  const std::vector<Blob> found = blobs(dot_pixels(file.string()));

  int whole = 0;
  for (const Blob& b : found) {
    if (b.touches_edge) continue;
    ++whole;
    SCOPED_TRACE(::testing::Message() << "dot at " << b.left << "," << b.top);
    EXPECT_NEAR(b.aspect(), 1.0, 0.03);
  }
  // The centre dot and the ring's top and bottom show on every shape.
  EXPECT_GE(whole, 3);
  g.images().release(dots);
}

INSTANTIATE_TEST_SUITE_P(EveryDisplayShape, BackgroundDots, ::testing::ValuesIn(kShapes),
                         shape_name);

}  // namespace
}  // namespace hp
