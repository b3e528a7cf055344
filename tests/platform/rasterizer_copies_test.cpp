// With SDL's software renderer the rasterizer draws stretched rectangles from copies made at
// their size, and opaque untinted ones without blending. Both must give exactly the pixels SDL
// gives when it is handed the same triangles: every case here draws a frame's triangles both
// ways, over several frames (a copy is made in the second), and compares every pixel.
#include "platform/sdl/rasterizer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace hp {
namespace {

constexpr int kW = 160, kH = 120;
constexpr Rgba kWhite{255, 255, 255, 255};

// A picture with something in every pixel: colour ramps and, unless opaque, alpha that
// varies (some pixels fully clear) so that blending shows in the result.
std::vector<uint8_t> pattern(int w, int h, bool opaque) {
  // Opaque pictures differ only in the fourth byte, so both kinds share the same colours.
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
      // The max keeps a picture one pixel wide or high from dividing by zero. With w = 20 the ramp
      // runs from 0 at x = 0 to 255 at x = 19.
      p[0] = static_cast<uint8_t>(x * 255 / std::max(1, w - 1));
      p[1] = static_cast<uint8_t>(y * 255 / std::max(1, h - 1));
      p[2] = static_cast<uint8_t>((x * 7 + y * 13) & 255);
      // On every fifth diagonal alpha is 0. Elsewhere it is 60 plus a remainder of at most 195, so
      // it reaches 255 at most and never wraps in the byte.
      p[3] = opaque ? 255 : static_cast<uint8_t>((x + y) % 5 == 0 ? 0 : 60 + (x * 31 + y) % 196);
    }
  return px;
}

// Appends two triangles that share the diagonal from top left to bottom right. Passing u0 greater
// than u1 mirrors the picture while the corners stay in the same order.
void quad(std::vector<Vertex>& out, float x0, float y0, float x1, float y1, float u0, float v0,
          float u1, float v1, Rgba c = kWhite) {
  const Vertex tl{x0, y0, c, u0, v0}, tr{x1, y0, c, u1, v0};
  const Vertex bl{x0, y1, c, u0, v1}, br{x1, y1, c, u1, v1};
  for (const Vertex& v : {tl, tr, br, tl, br, bl}) out.push_back(v);
}

// A quad turned about its centre: two triangles that SDL draws as triangles.
void turned(std::vector<Vertex>& out, float cx, float cy, float half, float degrees) {
  const float a = degrees * 3.14159265f / 180;
  // Turns an offset from the centre by the angle. As y grows downwards, positive degrees turn
  // clockwise on the screen. The tint's alpha of 230 makes these triangles blend with what lies
  // beneath.
  auto at = [&](float dx, float dy, float u, float v) {
    return Vertex{cx + dx * std::cos(a) - dy * std::sin(a), cy + dx * std::sin(a) + dy * std::cos(a),
                  Rgba{255, 220, 200, 230}, u, v};
  };
  const Vertex tl = at(-half, -half, 0, 0), tr = at(half, -half, 1, 0);
  const Vertex br = at(half, half, 1, 1), bl = at(-half, half, 0, 1);
  for (const Vertex& v : {tl, tr, br, tl, br, bl}) out.push_back(v);
}

struct Case {
  std::string name;
  int tex_w, tex_h;
  bool opaque;
  std::vector<Vertex> vertices;
  bool expect_copy;  // a stretched copy is made on the second frame
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case
// instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

std::vector<Case> cases() {
  std::vector<Case> all;
  auto add = [&](std::string name, int w, int h, bool opaque, bool copy, auto build) {
    Case c{std::move(name), w, h, opaque, {}, copy};
    build(c.vertices);
    all.push_back(std::move(c));
  };
  add("enlarged", 20, 10, false, true,
      [](auto& v) { quad(v, 10.3f, 5.7f, 57.9f, 29.2f, 0, 0, 1, 1); });
  add("shrunk", 64, 48, false, true,
      [](auto& v) { quad(v, 30, 20, 43.5f, 37.25f, 0, 0, 1, 1); });
  add("tinted_and_faded", 24, 24, false, true, [](auto& v) {
    quad(v, 5, 5, 70, 61, 0, 0, 1, 1, Rgba{255, 120, 40, 150});
  });
  // Takes texels 16 to 40 across and 8 to 30 down, so 24 x 22 texels are stretched to 55 x 50
  // pixels. Their neighbours in the atlas are not part of the rectangle.
  add("part_of_an_atlas", 64, 32, false, true,
      [](auto& v) { quad(v, 40, 30, 95, 80, 16 / 64.f, 8 / 32.f, 40 / 64.f, 30 / 32.f); });
  add("reaching_off_the_edges", 30, 20, false, true,
      [](auto& v) { quad(v, -25.5f, -12, 150, 140, 0, 0, 1, 1); });
  // The four shapes overlap and end up in a single draw command, so the rectangles have to be told
  // apart from the turned triangles without changing the order in which they blend.
  add("between_turned_triangles", 32, 32, false, true, [](auto& v) {
    turned(v, 40, 40, 30, 25);
    quad(v, 60, 20, 140, 75, 0, 0, 1, 1, Rgba{200, 255, 255, 255});
    turned(v, 110, 80, 28, -40);
    quad(v, 0, 70, 41, 118, 0, 0, 1, 1);
  });
  add("opaque_background_stretched", 90, 50, true, true,
      [](auto& v) { quad(v, -3, -2, 163.4f, 121.8f, 0, 0, 1, 1); });
  // The rectangle is 50 x 40 like the texture, so nothing is stretched and no copy is expected,
  // even though it starts at half a pixel.
  add("opaque_at_its_own_size", 50, 40, true, false,
      [](auto& v) { quad(v, 20.5f, 10, 70.5f, 50, 0, 0, 1, 1); });
  add("opaque_but_tinted", 40, 40, true, true,
      [](auto& v) { quad(v, 10, 10, 100, 95, 0, 0, 1, 1, Rgba{90, 200, 255, 255}); });
  // The first rectangle is as large as the texture and the second is stretched and untinted. A
  // tint or fade left over from the first would show in the second.
  add("after_a_tinted_one_at_its_own_size", 20, 20, false, true, [](auto& v) {
    quad(v, 5, 5, 25, 25, 0, 0, 1, 1, Rgba{255, 0, 0, 120});
    quad(v, 30, 10, 100, 90, 0, 0, 1, 1);
  });
  // Here u runs from 1 to 0. No copy is expected for a mirrored rectangle, yet its pixels must
  // still match.
  add("mirrored", 20, 20, false, false,
      [](auto& v) { quad(v, 10, 10, 60, 70, 1, 0, 0, 1); });
  return all;
}

// Owns a surface in memory and a software renderer that draws into it, so a test can read the
// result without a window.
class SoftwareTarget {
 public:
  SoftwareTarget() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  }
  ~SoftwareTarget() {
    // The renderer draws into the surface, so it has to go first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  SDL_Renderer* renderer() const { return renderer_; }
  // Reads the surface directly. SDL may still hold queued drawing, so callers flush the renderer
  // before they call this.
  std::vector<uint8_t> pixels() const {
    std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * 4);
    // Rows are copied one by one because the surface's pitch may be larger than the kW * 4 bytes
    // of visible pixels.
    for (int y = 0; y < kH; ++y)
      std::memcpy(&out[static_cast<size_t>(y) * kW * 4],
                  static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch, kW * 4);
    return out;
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

// SDL on its own: the texture made as the rasterizer makes it, the triangles handed over whole.
std::vector<uint8_t> drawn_by_sdl(const Case& c, const std::vector<uint8_t>& px) {
  SoftwareTarget t;
  // The surface only borrows the bytes of px, and SDL wants a pointer that is not const. The
  // texture gets its own copy of the pixels, so the surface can be freed right after.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px.data()), c.tex_w,
                                                      c.tex_h, 32, c.tex_w * 4,
                                                      SDL_PIXELFORMAT_RGBA32);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(t.renderer(), s);
  SDL_FreeSurface(s);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  // Must be the colour frame_with clears to, or all pixels outside the triangles would differ.
  SDL_SetRenderDrawColor(t.renderer(), 30, 60, 90, 255);
  SDL_RenderClear(t.renderer());
  const Vertex* v = c.vertices.data();
  // Position, colour and texture coordinates are read from the same array, one Vertex apart. The
  // cast needs Rgba to be laid out like SDL_Color. Without indices, each three vertices in a row
  // form a triangle.
  SDL_RenderGeometryRaw(t.renderer(), tex, &v->x, sizeof(Vertex),
                        reinterpret_cast<const SDL_Color*>(&v->color), sizeof(Vertex), &v->u,
                        sizeof(Vertex), static_cast<int>(c.vertices.size()), nullptr, 0, 0);
  SDL_RenderFlush(t.renderer());
  std::vector<uint8_t> out = t.pixels();
  SDL_DestroyTexture(tex);
  return out;
}

// Port and window are both as large as the target, so vertex coordinates are target pixels as in
// drawn_by_sdl. With no vertices the frame is just the clear.
FrameDraw frame_with(TextureId tex, const std::vector<Vertex>& vertices) {
  FrameDraw f;
  f.port_w = f.window_w = kW;
  f.port_h = f.window_h = kH;
  DrawCmd clear;
  clear.kind = DrawCmd::Kind::Clear;
  clear.color = Rgba{30, 60, 90, 255};
  f.screen.cmds.push_back(clear);
  DrawCmd tris;
  tris.texture = tex;
  tris.count = static_cast<uint32_t>(vertices.size());
  f.screen.cmds.push_back(tris);
  f.screen.vertices = vertices;
  return f;
}

// Expects both buffers to have the same length, which holds for two results of
// SoftwareTarget::pixels.
size_t differing_pixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i + 4 <= a.size(); i += 4)
    if (std::memcmp(&a[i], &b[i], 3) != 0) ++n;  // the window shows colour, not alpha
  return n;
}

class RasterizerCopiesTest : public ::testing::TestWithParam<Case> {};

TEST_P(RasterizerCopiesTest, DrawsExactlyWhatSdlDraws) {
  const Case& c = GetParam();
  const std::vector<uint8_t> px = pattern(c.tex_w, c.tex_h, c.opaque);
  const std::vector<uint8_t> want = drawn_by_sdl(c, px);

  SoftwareTarget t;
  ASSERT_NE(t.renderer(), nullptr);
  Rasterizer r(t.renderer());
  const TextureId tex = r.create_texture(c.tex_w, c.tex_h, px);
  ASSERT_NE(tex, kNoTexture);
  const FrameDraw frame = frame_with(tex, c.vertices);
  // The same frame is drawn each time: first with no copy yet, then with the copy being made, then
  // with the copy already there. A mistake in just one of these paths shows up under its frame
  // number.
  for (int n = 1; n <= 3; ++n) {
    r.draw(frame, nullptr);
    SDL_RenderFlush(r.renderer());
    EXPECT_EQ(differing_pixels(t.pixels(), want), 0u) << "frame " << n;
  }
  EXPECT_EQ(r.scaled_copy_count() > 0, c.expect_copy);
}

// The case's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, RasterizerCopiesTest, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param.name; });

// The order of the members matters: the rasterizer is built from the target's renderer and is
// destroyed before it.
struct Drawn {
  SoftwareTarget target;
  Rasterizer r{target.renderer()};
  TextureId tex = kNoTexture;
  explicit Drawn(int w = 20, int h = 20) { tex = r.create_texture(w, h, pattern(w, h, false)); }
  void frame(const std::vector<Vertex>& v) { r.draw(frame_with(tex, v), nullptr); }
  // Lets a frame pass in which the picture is not drawn, which is how the tests let a copy age.
  void frame() { r.draw(frame_with(kNoTexture, {}), nullptr); }
};

std::vector<Vertex> stretched(float size) {
  std::vector<Vertex> v;
  quad(v, 0, 0, size, size, 0, 0, 1, 1);
  return v;
}

TEST(RasterizerCopies, ASizeDrawnOnceIsLeftToSdlAndOneDrawnAgainGetsACopy) {
  Drawn d;
  d.frame(stretched(50));
  EXPECT_EQ(d.r.scaled_copy_count(), 0u);
  d.frame(stretched(51));  // an animation's next step: another size
  EXPECT_EQ(d.r.scaled_copy_count(), 0u);
  d.frame(stretched(51));
  EXPECT_EQ(d.r.scaled_copy_count(), 1u);
  // Four bytes a pixel: 51 x 51 x 4 = 10404.
  EXPECT_EQ(d.r.scaled_copy_bytes(), 51u * 51u * 4u);
}

TEST(RasterizerCopies, ACopyGoesWithItsPictureAndWhenNotDrawnForASecond) {
  Drawn d;
  d.frame(stretched(40));
  d.frame(stretched(40));
  ASSERT_EQ(d.r.scaled_copy_count(), 1u);
  // After exactly kScaledKeepFrames frames without the picture the copy is still there; the one
  // extra frame below passes the limit.
  for (uint64_t i = 0; i < Rasterizer::kScaledKeepFrames; ++i) d.frame();
  EXPECT_EQ(d.r.scaled_copy_count(), 1u) << "kept while it may be drawn again soon";
  d.frame();
  EXPECT_EQ(d.r.scaled_copy_count(), 0u);
  EXPECT_EQ(d.r.scaled_copy_bytes(), 0u);

  // A dropped size starts over and has to be drawn in two frames before it has a copy again.
  d.frame(stretched(40));
  d.frame(stretched(40));
  ASSERT_EQ(d.r.scaled_copy_count(), 1u);
  // Freeing the picture drops its copies at once, with no further frame drawn.
  d.r.free(d.tex);
  EXPECT_EQ(d.r.scaled_copy_count(), 0u);
  EXPECT_EQ(d.r.scaled_copy_bytes(), 0u);
}

TEST(RasterizerCopies, CopiesStayWithinTheirBudget) {
  Drawn d;
  // 2600 x 2600 pixels are more than the budget: SDL stretches it every time instead.
  const std::vector<Vertex> huge = stretched(2600);
  // A copy would need 2600 x 2600 x 4 = 27040000 bytes. The second and third frames would each be
  // a chance to make it.
  for (int i = 0; i < 3; ++i) d.frame(huge);
  EXPECT_EQ(d.r.scaled_copy_count(), 0u);
  EXPECT_LE(d.r.scaled_copy_bytes(), Rasterizer::kScaledBudget);
}

TEST(RasterizerScratch, TheBlursPicturesGoOnceAFrameDrawsWithoutIt) {
  Drawn d;
  FrameDraw blurred = frame_with(kNoTexture, {});
  DrawCmd blur;
  blur.kind = DrawCmd::Kind::Blur;
  blur.a = 10;
  blur.b = 1;
  // The blur comes before the triangles in the window's own list, while the screen's list holds
  // just the clear.
  blurred.window.cmds.push_back(blur);
  DrawCmd tris;
  tris.texture = d.tex;
  tris.count = 6;
  blurred.window.cmds.push_back(tris);
  blurred.window.vertices = stretched(30);
  d.r.draw(blurred, nullptr);
  d.r.draw(blurred, nullptr);
  EXPECT_GT(d.r.scratch_count(), 0u) << "kept while the push runs";
  d.frame();
  EXPECT_EQ(d.r.scratch_count(), 0u);
}

}  // namespace
}  // namespace hp
