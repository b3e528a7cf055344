// Pictures finer than one pixel a room unit (interface art built for sharp screens, text set at
// the display's scale): the game sizes, places, hits and draws them in units, and only the
// drawing reaches into the finer pixels.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "runtime/draw.h"
#include "runtime/image.h"
#include "runtime/world.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

// 40 x 20 pixels: opaque in the left quarter from the top, transparent elsewhere.
std::vector<uint8_t> quarter_picture() {
  std::vector<uint8_t> px(40 * 20 * 4, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 10; ++x) px[(y * 40 + x) * 4 + 3] = 255;
  return px;
}

void write_png(const fs::path& file, int w, int h, std::vector<uint8_t> rgba) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
  SDL_FreeSurface(s);
}

// The four corners of the last quad drawn: x, y in target pixels and u, v.
struct Quad {
  float x0, y0, x1, y1, u0, v0, u1, v1;
};
Quad last_quad(const Draw& d) {
  const auto& v = d.frame().screen.vertices;
  const Vertex& a = v[v.size() - 6];
  const Vertex& c = v[v.size() - 4];
  return {a.x, a.y, c.x, c.y, a.u, a.v, c.u, c.v};
}

class ImageDensity : public ::testing::Test {
 protected:
  ImageDensity() : images_(&platform_) {
    fs::create_directories(dir_.path() / "sprites");
    images_.set_data_dir(dir_.path());
  }
  void write(const std::string& rel, const std::string& text) {
    std::ofstream(dir_.path() / rel) << text;
  }
  // The quad of `id`'s frame drawn at (x, y), one unit a target pixel.
  Quad drawn(ImageId id, double frame = 0, double x = 0, double y = 0) {
    Draw d(&images_);
    View view;
    d.begin_frame(view, view.port_w, view.port_h);
    d.sprite(id, frame, x, y);
    return last_quad(d);
  }

  testing_support::ScratchDir dir_;
  HeadlessPlatform platform_{64, 64};
  ImageStore images_;
};

TEST_F(ImageDensity, AFinerSpriteKeepsItsSizeOriginAndBoxInUnits) {
  write_png(dir_.path() / "sprites" / "fine.png", 40, 20, quarter_picture());
  write("sprites/fine.json", R"({"frames": 1, "xorigin": 10, "yorigin": 5, "density": 2})");
  const Image* img = images_.get(images_.sprite("fine"));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 20);
  EXPECT_EQ(img->height, 10);
  EXPECT_DOUBLE_EQ(img->density, 2);
  EXPECT_DOUBLE_EQ(img->xorigin, 10);
  // The opaque quarter: units 0 to 4 across, the whole height.
  EXPECT_EQ(img->bbox_left, 0);
  EXPECT_EQ(img->bbox_right, 4);
  EXPECT_EQ(img->bbox_top, 0);
  EXPECT_EQ(img->bbox_bottom, 9);
  ASSERT_EQ(img->frames[0].alpha.size(), 200u);
  EXPECT_TRUE(img->frames[0].alpha[4]);
  EXPECT_FALSE(img->frames[0].alpha[5]);

  Draw d(&images_);
  View view;  // one unit a target pixel
  d.begin_frame(view, view.port_w, view.port_h);
  d.sprite(images_.sprite("fine"), 0, 100, 50);
  Quad q = last_quad(d);
  EXPECT_FLOAT_EQ(q.x0, 90);
  EXPECT_FLOAT_EQ(q.x1, 110);
  EXPECT_FLOAT_EQ(q.y0, 45);
  EXPECT_FLOAT_EQ(q.y1, 55);
  EXPECT_FLOAT_EQ(q.u0, 0);
  EXPECT_FLOAT_EQ(q.u1, 1);
  EXPECT_FLOAT_EQ(q.v1, 1);
  // A part of it, in units, takes the matching finer pixels.
  d.sprite_part(images_.sprite("fine"), 0, 5, 0, 10, 10, 0, 0);
  q = last_quad(d);
  EXPECT_FLOAT_EQ(q.x1 - q.x0, 10);
  EXPECT_FLOAT_EQ(q.u0, 0.25f);
  EXPECT_FLOAT_EQ(q.u1, 0.75f);
}

TEST_F(ImageDensity, AFinerStripFindsEachFrameInItsPixels) {
  std::vector<uint8_t> px(40 * 10 * 4, 255);  // two frames of 20 x 10 pixels
  write_png(dir_.path() / "sprites" / "strip.png", 40, 10, px);
  write("sprites/strip.json", R"({"frames": 2, "xorigin": 0, "yorigin": 0, "density": 2})");
  const ImageId id = images_.sprite("strip");
  const Image* img = images_.get(id);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 10);
  EXPECT_EQ(img->height, 5);
  const Quad q = drawn(id, 1);
  EXPECT_FLOAT_EQ(q.x1, 10);
  EXPECT_FLOAT_EQ(q.u0, 0.5f);
  EXPECT_FLOAT_EQ(q.u1, 1);
}

TEST_F(ImageDensity, AFileTakesItsDensityFromTheDescriptionBesideIt) {
  write_png(dir_.path() / "flag.png", 40, 20, quarter_picture());
  write_png(dir_.path() / "plain.png", 40, 20, quarter_picture());
  write("flag.json", R"({"density": 2})");
  const Image* flag = images_.get(images_.load_file("flag.png"));
  const Image* plain = images_.get(images_.load_file("plain.png"));
  ASSERT_NE(flag, nullptr);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(flag->width, 20);
  EXPECT_EQ(flag->bbox_right, 4);
  EXPECT_EQ(plain->width, 40) << "without a description, one pixel a unit";
  EXPECT_EQ(plain->bbox_right, 9);
}

TEST_F(ImageDensity, ADamagedDensityCountsAsOnePixelAUnit) {
  struct Case {
    const char* name;
    const char* json;
  };
  const Case cases[] = {
      {"zero", R"({"density": 0})"},
      {"negative", R"({"density": -2})"},
      {"text", R"({"density": "2"})"},
      {"not json", "{density"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = "bad" + std::to_string(n++);
    write_png(dir_.path() / (name + ".png"), 40, 20, quarter_picture());
    write(name + ".json", c.json);
    const Image* img = images_.get(images_.load_file(name + ".png"));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 40);
    EXPECT_DOUBLE_EQ(img->density, 1);
  }
}

TEST_F(ImageDensity, PixelsMadeAtTheDisplaysScaleAreSizedInUnits) {
  const ImageId id = images_.from_pixels(40, 20, quarter_picture(), "text", 2);
  const Image* img = images_.get(id);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 20);
  EXPECT_EQ(img->height, 10);
  EXPECT_EQ(img->bbox_right, 4);
  // Made at one pixel a unit, the same pixels are twice the size.
  const Image* plain = images_.get(images_.from_pixels(40, 20, quarter_picture(), "text"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->width, 40);
  EXPECT_EQ(plain->bbox_right, 9);
}

// 268 x 72 units at 1.875 pixels a unit is 503 x 135 pixels, not quite the same ratio across
// and down: the picture must still end on its last pixel both ways (the renderer leaves out a
// quad that reaches past its texture, as the dialogs' long button once was).
TEST_F(ImageDensity, APictureWhosePixelsDoNotDivideEvenlyEndsOnItsLastPixel) {
  std::vector<uint8_t> px(503 * 135 * 4, 255);
  const ImageId id = images_.from_pixels(503, 135, px, "button", 1.875);
  const Image* img = images_.get(id);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 268);
  EXPECT_EQ(img->height, 72);
  const Quad q = drawn(id);
  EXPECT_FLOAT_EQ(q.x1, 268);
  EXPECT_FLOAT_EQ(q.y1, 72);
  EXPECT_FLOAT_EQ(q.u1, 1);
  EXPECT_FLOAT_EQ(q.v1, 1);
}

TEST_F(ImageDensity, ACoarserPictureIsStretchedOverItsUnitsAndMaskedByThePixelBeneath) {
  // 40 x 20 pixels at half a pixel a unit: art the game never shows larger than half its size.
  const ImageId id = images_.from_pixels(40, 20, quarter_picture(), "atlas", 0.5);
  const Image* img = images_.get(id);
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->width, 80);
  EXPECT_EQ(img->height, 40);
  EXPECT_EQ(img->bbox_left, 0);
  EXPECT_EQ(img->bbox_right, 19) << "every unit over the opaque quarter, none beyond";
  EXPECT_EQ(img->bbox_bottom, 39);
  Draw d(&images_);
  View view;
  d.begin_frame(view, view.port_w, view.port_h);
  const Draw::TexVertex tri[3] = {{0, 0, 0, 0}, {80, 0, 80, 0}, {80, 40, 80, 40}};
  d.textured_triangles(id, 0, tri);
  const auto& v = d.frame().screen.vertices;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_FLOAT_EQ(v[1].u, 1);
  EXPECT_FLOAT_EQ(v[2].v, 1);
}

}  // namespace
}  // namespace hp
