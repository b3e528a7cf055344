// The headless backend draws frames on demand with SDL's software renderer. These tests draw
// small frames, save a screenshot, read the PNG back and look at its pixels.
#include "platform/headless/headless_platform.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace hp {
namespace {

namespace fs = std::filesystem;

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

struct Picture {
  int w = 0, h = 0;
  std::vector<Rgba> pixels;
  Rgba at(int x, int y) const { return pixels[static_cast<size_t>(y) * w + x]; }
};

::testing::AssertionResult near(Rgba got, Rgba want, int tolerance = 2) {
  auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
  if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || off(got.a, want.a))
    return ::testing::AssertionFailure()
           << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << "," << int(got.a)
           << ") want (" << int(want.r) << "," << int(want.g) << "," << int(want.b) << ","
           << int(want.a) << ")";
  return ::testing::AssertionSuccess();
}

// Draw-list building, as the runtime's Draw records it.
void quad(DrawLayer& layer, TextureId tex, float x0, float y0, float x1, float y1,
          Rgba color = kWhite) {
  const uint32_t first = static_cast<uint32_t>(layer.vertices.size());
  const Vertex tl{x0, y0, color, 0, 0}, tr{x1, y0, color, 1, 0};
  const Vertex bl{x0, y1, color, 0, 1}, br{x1, y1, color, 1, 1};
  for (const Vertex& v : {tl, tr, br, tl, br, bl}) layer.vertices.push_back(v);
  DrawCmd c;
  c.kind = DrawCmd::Kind::Triangles;
  c.texture = tex;
  c.first = first;
  c.count = 6;
  layer.cmds.push_back(c);
}
void clear(DrawLayer& layer, Rgba color) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Clear;
  c.color = color;
  layer.cmds.push_back(c);
}
void blend(DrawLayer& layer, bool on) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Blend;
  c.flag = on;
  layer.cmds.push_back(c);
}
void target(DrawLayer& layer, TextureId t) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Target;
  c.texture = t;
  layer.cmds.push_back(c);
}
void blur(DrawLayer& layer, float lvl, float pixel_size) {
  DrawCmd c;
  c.kind = DrawCmd::Kind::Blur;
  c.a = lvl;
  c.b = pixel_size;
  layer.cmds.push_back(c);
}

FrameDraw frame_of(int port_w, int port_h, int window_w, int window_h) {
  FrameDraw f;
  f.port_w = port_w;
  f.port_h = port_h;
  f.window_w = window_w;
  f.window_h = window_h;
  return f;
}

class HeadlessPlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("hp-headless-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  Picture shot(HeadlessPlatform& p) {
    const fs::path file = dir_ / ("shot" + std::to_string(shots_++) + ".png");
    std::string error;
    EXPECT_TRUE(p.save_screenshot(file, error)) << error;
    Picture pic;
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded) {
      ADD_FAILURE() << "cannot read back " << file << ": " << IMG_GetError();
      return pic;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    pic.w = rgba->w;
    pic.h = rgba->h;
    for (int y = 0; y < rgba->h; ++y) {
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < rgba->w; ++x)
        pic.pixels.push_back(Rgba{row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]});
    }
    SDL_FreeSurface(rgba);
    return pic;
  }

  // A small PNG written by the test: the left column opaque red, the right column blue at
  // alpha 64, `w` x `h` pixels.
  fs::path write_png(int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
      for (int x = 0; x < w; ++x) {
        const Rgba c = x < w / 2 ? kRed : Rgba{0, 0, 255, 64};
        row[x * 4] = c.r;
        row[x * 4 + 1] = c.g;
        row[x * 4 + 2] = c.b;
        row[x * 4 + 3] = c.a;
      }
    }
    const fs::path file = dir_ / "tiny.png";
    EXPECT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);
    return file;
  }

  // One opaque colour as a texture.
  static TextureId solid(HeadlessPlatform& p, int w, int h, Rgba c) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    return p.create_texture(w, h, rgba);
  }

  fs::path dir_;
  int shots_ = 0;
};

TEST_F(HeadlessPlatformTest, LoadsPicturesWithTheirAlpha) {
  HeadlessPlatform p(64, 32);
  ASSERT_TRUE(p.ready());
  auto loaded = p.load_image(write_png(4, 3));
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->width, 4);
  EXPECT_EQ(loaded->height, 3);
  ASSERT_EQ(loaded->alpha.size(), 12u);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(loaded->alpha[y * 4 + x], x < 2 ? 255 : 64);
  int w = 0, h = 0;
  p.texture_size(loaded->texture, w, h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);

  EXPECT_FALSE(p.load_image(dir_ / "missing.png").has_value());
  std::vector<uint8_t> too_short(4 * 4 * 4 - 1);
  EXPECT_EQ(p.create_texture(4, 4, too_short), kNoTexture);
}

TEST_F(HeadlessPlatformTest, ShowsTheScreenImageCentredWithLetterboxBars) {
  for (bool auto_present : {true, false}) {
    SCOPED_TRACE(auto_present ? "auto present" : "presented by hand");
    HeadlessPlatform p(40, 20);
    FrameDraw f = frame_of(20, 10, 40, 20);
    clear(f.screen, kRed);
    f.auto_present = auto_present;
    // A transition draws the screen image itself: here shifted to the top-left corner.
    if (!auto_present) quad(f.window, kScreenTexture, 0, 0, 20, 10);
    p.present(f);
    const Picture pic = shot(p);
    ASSERT_EQ(pic.w, 40);
    ASSERT_EQ(pic.h, 20);
    const int left = auto_present ? 10 : 0, top = auto_present ? 5 : 0;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) {
        const bool inside = x >= left && x < left + 20 && y >= top && y < top + 10;
        ASSERT_TRUE(near(pic.at(x, y), inside ? kRed : kBlack)) << "at " << x << "," << y;
      }
    // Each frame's screen image starts opaque black, whatever the frame before left there.
    FrameDraw next = frame_of(20, 10, 40, 20);
    quad(next.screen, kNoTexture, 0, 0, 2, 2, kBlue);
    p.present(next);
    const Picture after = shot(p);
    EXPECT_TRUE(near(after.at(10, 5), kBlue));
    EXPECT_TRUE(near(after.at(20, 10), kBlack));
  }
}

// A resize, as on the desktop: the game keeps laying out at the old size until it fits its
// next screen, and from then on its pictures are drawn and saved at the new size, also when
// that is larger than the window the backend began with.
TEST_F(HeadlessPlatformTest, AResizeTakesEffectWhenTheGameFitsAnew) {
  HeadlessPlatform p(40, 20);
  int w = 0, h = 0;
  p.resize_window(60, 30);
  p.window_size(w, h);
  EXPECT_EQ(w, 40);
  EXPECT_EQ(h, 20);
  FrameDraw before = frame_of(20, 10, 40, 20);
  clear(before.screen, kRed);
  p.present(before);
  EXPECT_EQ(shot(p).w, 40);

  for (auto [rw, rh] : {std::pair{60, 30}, std::pair{16, 16}, std::pair{40, 20}}) {
    SCOPED_TRACE(std::to_string(rw) + "x" + std::to_string(rh));
    p.resize_window(rw, rh);
    p.refit_window();
    p.window_size(w, h);
    ASSERT_EQ(w, rw);
    ASSERT_EQ(h, rh);
    FrameDraw f = frame_of(rw, rh, rw, rh);
    clear(f.screen, kGreen);
    quad(f.window, kNoTexture, 0, 0, 2, 2, kBlue);  // the window layer's own corner
    p.present(f);
    const Picture pic = shot(p);
    ASSERT_EQ(pic.w, rw);
    ASSERT_EQ(pic.h, rh);
    EXPECT_TRUE(near(pic.at(0, 0), kBlue));
    EXPECT_TRUE(near(pic.at(rw - 1, rh - 1), kGreen));
  }
  // A window cannot be made smaller than one pixel.
  p.resize_window(0, -5);
  p.refit_window();
  p.window_size(w, h);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(h, 1);
}

TEST_F(HeadlessPlatformTest, TintsTexturesAndBlendsByTheirAlpha) {
  HeadlessPlatform p(40, 20);
  auto loaded = p.load_image(write_png(2, 1));  // opaque red | blue at alpha 64
  ASSERT_TRUE(loaded.has_value());
  FrameDraw f = frame_of(40, 20, 40, 20);
  clear(f.screen, kWhite);
  // At half opacity, tinted orange: the left texel keeps its red, the right one's blue goes black.
  quad(f.screen, loaded->texture, 0, 0, 40, 20, Rgba{255, 128, 0, 128});
  quad(f.screen, kNoTexture, 0, 15, 40, 20, Rgba{0, 0, 255, 255});
  p.present(f);
  const Picture pic = shot(p);
  // Red over white at 128/255.
  EXPECT_TRUE(near(pic.at(5, 5), Rgba{255, 127, 127, 255}, 3));
  // Blue tinted to black (its blue times 0) at 64/255 * 128/255 over white.
  EXPECT_TRUE(near(pic.at(35, 5), Rgba{223, 223, 223, 255}, 3));
  // An untextured draw takes the vertex colour.
  EXPECT_TRUE(near(pic.at(5, 17), kBlue));
}

TEST_F(HeadlessPlatformTest, BlendingOffReplacesPixelsAlphaIncluded) {
  struct Case {
    bool blending;
    Rgba over_white, over_black;  // the target, where half-transparent red went, over each
  };
  const Case cases[] = {
      {true, Rgba{64, 191, 0, 255}, Rgba{64, 191, 0, 255}},
      {false, Rgba{255, 191, 191, 255}, Rgba{64, 0, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blending ? "blending on" : "blending off");
    HeadlessPlatform p(40, 10);
    const TextureId t = p.create_target(20, 10);
    ASSERT_NE(t, kNoTexture);
    FrameDraw f = frame_of(20, 10, 40, 10);
    target(f.screen, t);
    clear(f.screen, kGreen);
    blend(f.screen, c.blending);
    quad(f.screen, kNoTexture, 0, 0, 10, 10, Rgba{255, 0, 0, 64});
    target(f.screen, kScreenTexture);
    blend(f.screen, true);
    clear(f.screen, kWhite);
    quad(f.screen, t, 0, 0, 20, 10);
    // The window shows the screen image on the left and the bare target over black on the
    // right, which makes the target's alpha visible.
    f.auto_present = false;
    blend(f.window, false);
    quad(f.window, kScreenTexture, 0, 0, 20, 10);
    blend(f.window, true);
    quad(f.window, t, 20, 0, 40, 10);
    p.present(f);
    const Picture pic = shot(p);
    EXPECT_TRUE(near(pic.at(3, 5), c.over_white, 3));
    EXPECT_TRUE(near(pic.at(23, 5), c.over_black, 3));
    EXPECT_TRUE(near(pic.at(15, 5), kGreen));
    EXPECT_TRUE(near(pic.at(35, 5), kGreen));
  }
}

TEST_F(HeadlessPlatformTest, OffscreenTargetsKeepTheirContentsAcrossFrames) {
  HeadlessPlatform p(20, 10);
  const TextureId t = p.create_target(20, 10);
  // Frame 1 paints the left half of the target and shows nothing of it; it is never
  // screenshot, so its offscreen drawing must be made when it is shown.
  FrameDraw f1 = frame_of(20, 10, 20, 10);
  target(f1.screen, t);
  quad(f1.screen, kNoTexture, 0, 0, 10, 10, kRed);
  target(f1.screen, kScreenTexture);
  p.present(f1);
  // Frame 2 adds the right half and shows the target.
  FrameDraw f2 = frame_of(20, 10, 20, 10);
  target(f2.screen, t);
  quad(f2.screen, kNoTexture, 10, 0, 20, 10, kBlue);
  // Draws meant for a target that does not exist go nowhere.
  target(f2.screen, 9999);
  quad(f2.screen, kNoTexture, 0, 0, 20, 10, kGreen);
  target(f2.screen, kScreenTexture);
  clear(f2.screen, kWhite);
  quad(f2.screen, t, 0, 0, 20, 10);
  p.present(f2);
  const Picture pic = shot(p);
  EXPECT_TRUE(near(pic.at(2, 5), kRed));
  EXPECT_TRUE(near(pic.at(17, 5), kBlue));
  // Asking again draws nothing twice: the same picture.
  EXPECT_EQ(shot(p).pixels, pic.pixels);
}

TEST_F(HeadlessPlatformTest, DrawsTargetsInTheirPlaceInTheFrame) {
  HeadlessPlatform p(20, 10);
  const TextureId t = p.create_target(10, 10);
  FrameDraw f1 = frame_of(20, 10, 20, 10);
  target(f1.screen, t);
  clear(f1.screen, kRed);
  target(f1.screen, kScreenTexture);
  p.present(f1);
  // The left copy is drawn before the target turns blue in the same frame.
  FrameDraw f2 = frame_of(20, 10, 20, 10);
  quad(f2.screen, t, 0, 0, 10, 10);
  target(f2.screen, t);
  clear(f2.screen, kBlue);
  target(f2.screen, kScreenTexture);
  quad(f2.screen, t, 10, 0, 20, 10);
  p.present(f2);
  const Picture pic = shot(p);
  EXPECT_TRUE(near(pic.at(5, 5), kRed));
  EXPECT_TRUE(near(pic.at(15, 5), kBlue));
}

TEST_F(HeadlessPlatformTest, CaptureHoldsTheLastShownFrame) {
  HeadlessPlatform p(40, 20);
  EXPECT_EQ(p.capture_screen(), kNoTexture);  // nothing shown yet

  const TextureId green = solid(p, 2, 2, kGreen);
  FrameDraw a = frame_of(20, 10, 40, 20);
  clear(a.screen, kRed);
  quad(a.screen, green, 0, 0, 10, 10);
  // A fading transition draws the screen image half transparent and tinted over the window;
  // the capture is still the plain screen image.
  a.auto_present = false;
  quad(a.window, kScreenTexture, 10, 5, 30, 15, Rgba{255, 0, 255, 128});
  p.present(a);
  // The frame's own texture is released before the capture, as a room change does.
  p.free_texture(green);
  shot(p);  // the whole frame drawn before the capture, as in a window
  const TextureId cap = p.capture_screen();
  ASSERT_NE(cap, kNoTexture);
  int w = 0, h = 0;
  p.texture_size(cap, w, h);
  EXPECT_EQ(w, 20);
  EXPECT_EQ(h, 10);

  // Later frames show something else, then the capture, as the transitions do.
  for (Rgba c : {kBlue, kWhite}) {
    FrameDraw b = frame_of(20, 10, 40, 20);
    clear(b.screen, c);
    p.present(b);
  }
  FrameDraw c = frame_of(20, 10, 40, 20);
  c.auto_present = false;
  quad(c.window, cap, 0, 0, 40, 20);
  p.present(c);
  const Picture pic = shot(p);
  EXPECT_TRUE(near(pic.at(5, 10), kGreen));
  EXPECT_TRUE(near(pic.at(30, 10), kRed));
}

TEST_F(HeadlessPlatformTest, BlursHorizontallyByStrength) {
  constexpr int kW = 200, kH = 40;
  // The screen image: white with black at the top-left and a black band at x 80..100 below,
  // so row 10 has one sharp vertical edge at x = 100 and column 20 a horizontal one at y = 20.
  auto picture_at = [&](float lvl) {
    HeadlessPlatform p(kW, kH);
    FrameDraw f = frame_of(kW, kH, kW, kH);
    clear(f.screen, kWhite);
    quad(f.screen, kNoTexture, 0, 0, 100, 20, kBlack);
    quad(f.screen, kNoTexture, 80, 20, 100, kH, kBlack);
    f.auto_present = false;
    blur(f.window, lvl, 1.0f / kW);
    quad(f.window, kScreenTexture, 0, 0, kW, kH);
    p.present(f);
    return shot(p);
  };
  const Picture sharp = picture_at(0);
  // Blur 0 is no blur: the edge stays exactly where it is.
  EXPECT_TRUE(near(sharp.at(99, 10), kBlack, 0));
  EXPECT_TRUE(near(sharp.at(100, 10), kWhite, 0));

  auto smear_width = [&](const Picture& pic, int y) {
    int n = 0;
    for (int x = 0; x < kW; ++x)
      if (pic.at(x, y).r > 8 && pic.at(x, y).r < 247) ++n;
    return n;
  };
  EXPECT_EQ(smear_width(sharp, 10), 0);

  const Picture mid = picture_at(10);
  const Picture strong = picture_at(20);
  const int mid_width = smear_width(mid, 10), strong_width = smear_width(strong, 10);
  EXPECT_GE(mid_width, 8);
  EXPECT_GT(strong_width, mid_width + 8);
  // The smear rises steadily across the edge and leaves the far sides alone.
  for (int x = 70; x < 130; ++x) EXPECT_LE(strong.at(x, 10).r, strong.at(x + 1, 10).r + 1) << x;
  EXPECT_LT(strong.at(95, 10).r, strong.at(105, 10).r);
  EXPECT_TRUE(near(strong.at(5, 10), kBlack, 3));
  EXPECT_TRUE(near(strong.at(194, 10), kWhite, 3));
  // Horizontal only: the rows on either side of the horizontal edge keep their colour.
  EXPECT_TRUE(near(strong.at(20, 19), kBlack, 3));
  EXPECT_TRUE(near(strong.at(20, 20), kWhite, 3));
}

TEST_F(HeadlessPlatformTest, ScreenshotErrorsAreReported) {
  HeadlessPlatform p(20, 10);
  std::string error;
  EXPECT_FALSE(p.save_screenshot(dir_ / "early.png", error));
  EXPECT_FALSE(error.empty());

  p.present(frame_of(20, 10, 20, 10));
  const fs::path blocker = dir_ / "file";
  {
    std::FILE* f = std::fopen(blocker.string().c_str(), "w");
    std::fclose(f);
  }
  error.clear();
  EXPECT_FALSE(p.save_screenshot(blocker / "shot.png", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace hp

namespace hp {
namespace {

TEST_F(HeadlessPlatformTest, ABigTurnedPictureShowsEachOfItsPartsInItsPlace) {
  // A picture of four coloured quarters, 1440 pixels across, drawn turned by 20 degrees over
  // the whole port: every quarter must show where it was turned to (SDL's software renderer
  // reads outside such large triangles' pictures when they reach it whole, and may crash).
  constexpr int kSide = 1440;
  std::vector<uint8_t> rgba;
  const Rgba quarters[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const Rgba c = quarters[y * 2 / kSide][x * 2 / kSide];
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  HeadlessPlatform p(1280, 720);
  const TextureId tex = p.create_texture(kSide, kSide, rgba);
  FrameDraw f = frame_of(1280, 720, 1280, 720);
  clear(f.screen, kBlack);
  const float cx = 640, cy = 360, half = 900;
  const float c = std::cos(20 * 3.14159265f / 180), s = std::sin(20 * 3.14159265f / 180);
  auto place = [&](float dx, float dy) {  // a point of the picture, turned about the centre
    return std::pair{cx + dx * c - dy * s, cy + dx * s + dy * c};
  };
  const auto [x0, y0] = place(-half, -half);
  const auto [x1, y1] = place(half, -half);
  const auto [x2, y2] = place(half, half);
  const auto [x3, y3] = place(-half, half);
  const Vertex tl{x0, y0, kWhite, 0, 0}, tr{x1, y1, kWhite, 1, 0};
  const Vertex br{x2, y2, kWhite, 1, 1}, bl{x3, y3, kWhite, 0, 1};
  for (const Vertex& v : {tl, tr, br, tl, br, bl}) f.screen.vertices.push_back(v);
  DrawCmd cmd;
  cmd.texture = tex;
  cmd.count = 6;
  f.screen.cmds.push_back(cmd);
  p.present(f);
  const Picture pic = shot(p);
  for (int qy = 0; qy < 2; ++qy)
    for (int qx = 0; qx < 2; ++qx)
      for (float along : {0.2f, 0.5f, 0.8f}) {
        const float dx = (qx - 1 + along) * half, dy = (qy - 1 + along) * half;
        const auto [px, py] = place(dx, dy);
        if (px < 0 || py < 0 || px >= 1280 || py >= 720) continue;
        EXPECT_TRUE(near(pic.at(static_cast<int>(px), static_cast<int>(py)), quarters[qy][qx], 8))
            << "quarter " << qx << "," << qy << " at " << px << "," << py;
      }
}

}  // namespace
}  // namespace hp
