// The game's text pictures on the headless backend with the built fonts: their origin, fitting
// by size, alignment, the scale that fits a box and the kept pictures of scaled text. A contact
// sheet of every script the game shows is written for people to look at.
#include "ui/text_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/headless/headless_platform.h"
#include "ui/text_cache.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

// Makes text pictures through a real Game on the headless platform and checks their measurements,
// origins and ownership. Most tests compare a result with size_at, which makes a picture, notes
// its size and releases it, so image counts stay exact. Pictures from _text_to_sprite and
// ums_resize are the caller's to release, while those behind draw_text_scaled stay in a TextCache
// until its release. The last tests draw a sample sheet and repeat the calls with no text renderer
// present.
struct Box {
  int left, top, right, bottom;
};

// The box of an image's pixels that show, from its alpha.
Box visible_box(const Image& im) {
  // Starts inside out, so the first visible pixel sets all four sides. A picture with no visible
  // pixel keeps right at -1, below left, which callers can test for. Right and bottom are the last
  // visible pixels, not one past them.
  Box b{im.width, im.height, -1, -1};
  const auto& alpha = im.frames[0].alpha;
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x)
      if (alpha[static_cast<size_t>(y) * im.width + x]) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

class TextImages : public ::testing::Test {
 protected:
  // The data folder is a parameter so that a derived fixture can start the platform without fonts.
  explicit TextImages(fs::path data = HUEPALS_DATA_DIR) : platform_(1280, 720, data) {
    WorldServices services;
    services.platform = &platform_;
    game_ = std::make_unique<Game>(std::move(services));
    game_->set_debug_echo(false);
  }
  Game& game() { return *game_; }
  const Image& image(ImageId id) {
    const Image* im = game_->images().get(id);
    EXPECT_NE(im, nullptr);
    // A missing image is recorded as a failure, yet the caller still gets a valid empty image to
    // read, so the test can go on.
    static const Image kNone;
    return im ? *im : kNone;
  }
  // Width and height of a picture made at a size, released again.
  std::pair<int, int> size_at(const std::string& text, double size, double max_width) {
    const ImageId id = _text_to_sprite(game(), text, size, 6, max_width);
    const std::pair<int, int> wh{image(id).width, image(id).height};
    game().images().release(id);
    return wh;
  }

  // Declared before the game, and so destroyed after it: the game's services hold a pointer to
  // this platform.
  HeadlessPlatform platform_;
  std::unique_ptr<Game> game_;
};

TEST_F(TextImages, TheOriginIsTheCentreOfTheVisiblePixels) {
  // A full stop sits on the baseline, far below the middle of its picture.
  for (const std::string text : {"Ok", ".", "\u00AF", "Rate it!\nPrivacy Policy"}) {
    SCOPED_TRACE(text);
    const ImageId id = _text_to_sprite(game(), text, 40, 6);
    ASSERT_NE(id, kNoImage);
    const Image& im = image(id);
    const Box b = visible_box(im);
    ASSERT_GE(b.right, b.left);
    // The middle of the first and last visible pixel indices, which may be a half: columns 3 to 10
    // give 6.5.
    EXPECT_DOUBLE_EQ(im.xorigin, (b.left + b.right) / 2.0);
    EXPECT_DOUBLE_EQ(im.yorigin, (b.top + b.bottom) / 2.0);
  }
  const Image& dot = image(_text_to_sprite(game(), ".", 40, 6));
  // The origin of a full stop lies well below the middle of its picture, which tells the centre of
  // the visible pixels from the centre of the whole picture.
  EXPECT_GT(dot.yorigin, dot.height * 0.6);
}

TEST_F(TextImages, TextImagesBelongToTheirMaker) {
  const size_t before = game().images().size();
  const ImageId id = _text_to_sprite(game(), "Other games", 30, 6);
  ASSERT_NE(id, kNoImage);
  EXPECT_EQ(game().images().size(), before + 1);
  // The picture is not entered in the game's sprite cache, so it lives until its maker releases
  // it.
  EXPECT_TRUE(game().sprite_cache.empty());
  game().images().release(id);
  EXPECT_FALSE(game().images().exists(id));
}

TEST_F(TextImages, ANegativeMaxWidthDoesNotWrap) {
  const std::string text = "Are you sure you want to quit?";
  EXPECT_EQ(size_at(text, 30, -40), size_at(text, 30, 0));
  // Shows that this text does wrap at 200; without that, the equality above would prove nothing.
  EXPECT_LT(size_at(text, 30, 200).first, size_at(text, 30, 0).first);
}

TEST_F(TextImages, UmsResizeTakesTheFirstSizeInStepsOfTwoThatFits) {
  const std::string text = "Oops. No internet connection!";
  struct Case {
    double size, max_width, max_height;
  };
  for (const Case& c :
       {Case{40, 1000, 1000}, Case{40, 300, 1000}, Case{40, 300, 90}, Case{41, 150, 80}}) {
    SCOPED_TRACE(testing::Message() << c.size << " " << c.max_width << " " << c.max_height);
    // Works out the expected size independently: step down by 2 until both limits hold or the next
    // step would fall below 6. From 40 the lowest size is 6, while from 41 it is 7, since 5 is too
    // small.
    double want = c.size;
    while (want - 2 >= 6) {
      const auto [w, h] = size_at(text, want, c.max_width);
      if (w <= c.max_width && h <= c.max_height) break;
      want -= 2;
    }
    ASSERT_LT(want, c.size + 1);
    const size_t before = game().images().size();
    const ImageId id = ums_resize(game(), c.size, text, 6, c.max_width, c.max_height);
    ASSERT_NE(id, kNoImage);
    EXPECT_EQ(game().images().size(), before + 1);  // the sizes tried are released
    // Equal width and height, wrapped at the same limit, stand for the same chosen size.
    EXPECT_EQ((std::pair{image(id).width, image(id).height}), size_at(text, want, c.max_width));
    EXPECT_LE(image(id).width, c.max_width);
    EXPECT_LE(image(id).height, c.max_height);
    game().images().release(id);
  }
}

TEST_F(TextImages, UmsResizeStopsAtSizeSixAndNeedsAWidthToResize) {
  const std::string text = "Privacy Policy";
  // No size can fit 10 by 5, so the search runs to its floor of 6 and returns that picture, still
  // wrapped at 10.
  const ImageId tiny = ums_resize(game(), 40, text, 6, 10.0, 5);
  EXPECT_EQ((std::pair{image(tiny).width, image(tiny).height}), size_at(text, 6, 10));
  EXPECT_GT(image(tiny).height, 5);  // it does not fit, and comes back all the same

  // Without a maximum width there is no search: the text comes back at the full size 40 on
  // unwrapped lines.
  const ImageId plain = ums_resize(game(), 40, text, 6);
  EXPECT_EQ((std::pair{image(plain).width, image(plain).height}), size_at(text, 40, 0));
}

// Texts are set at the display's scale, up to two pixels a unit, while their size stays in
// room units: a wide phone gets sharper letters, not larger ones, and fitting still works.
TEST_F(TextImages, TextIsSetAtTheDisplaysScaleAndMeasuredInUnits) {
  const std::string text = "Ask your parents";
  // The reference size is taken before the loop changes the display's values.
  const auto [unit_w, unit_h] = size_at(text, 40, 0);
  struct Case {
    const char* name;
    double display_w, game_width, density;
  };
  // The density is display_w / game_width held between 1 and 2: 1280 / 1024 = 1.25 stands as it
  // is, 600 / 1024 = 0.59 rises to 1 and 2732 / 1024 = 2.67 drops to 2.
  const Case cases[] = {
      {"a small window", 600, 1024, 1},  // never coarser than a pixel a unit
      {"1280x720", 1280, 1024, 1.25},
      {"a wide phone", 2400, 1277.8, 2400 / 1277.8},
      {"a large tablet", 2732, 1024, 2},  // capped for memory
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    game().g.display_w = c.display_w;
    game().g.game_width = c.game_width;
    const ImageId id = _text_to_sprite(game(), text, 40, 6, 0);
    const Image& im = image(id);
    EXPECT_NEAR(im.density, c.density, 0.01);
    // tex_w counts the pixels of the stored picture, which grow with the density, while width
    // stays in room units.
    EXPECT_NEAR(im.frames[0].tex_w, unit_w * c.density, 3) << "finer pixels";
    EXPECT_NEAR(im.width, unit_w, 2) << "the same size in units";
    EXPECT_NEAR(im.height, unit_h, 2);
    game().images().release(id);

    // The limits are in units too: at density 1.25 a width of 300 allows 375 stored pixels.
    const ImageId fitted = ums_resize(game(), 40, "Oops. No internet connection!", 6, 300.0, 90);
    EXPECT_LE(image(fitted).width, 300);
    EXPECT_LE(image(fitted).height, 90);
    game().images().release(fitted);
  }
}

TEST_F(TextImages, AlignMovesTheOriginWithinThePicture) {
  const ImageId id = _text_to_sprite(game(), "Leave feedback", 30, 6);
  const Image& im = image(id);
  struct Case {
    int h, v;
    double x, y;
  };
  // Kept as doubles so that halving an odd width is not cut to a whole number.
  const double w = im.width, ht = im.height;
  // 0, 1 and 2 mean left, centre and right for h, and top, middle and bottom for v. The same
  // picture is realigned each time, so each call has to set the origin outright and not shift it
  // from the last one.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{1, 1, w / 2, ht / 2}, Case{2, 2, w, ht},
                        Case{0, 2, 0, ht}, Case{2, 1, w, ht / 2}}) {
    text_sprite_align(game(), id, c.h, c.v);
    EXPECT_DOUBLE_EQ(im.xorigin, c.x) << c.h;
    EXPECT_DOUBLE_EQ(im.yorigin, c.y) << c.v;
  }
}

TEST_F(TextImages, TheBoxScaleFitsTheTextAndNeverEnlarges) {
  const std::string text = "7 + 5 = ?";
  const auto [w, h] = size_at(text, TextCache::kBaseSize, 0);
  ASSERT_GT(w, 0);
  EXPECT_DOUBLE_EQ(text_scale_box(game(), 5000, 5000, text), 1);
  EXPECT_DOUBLE_EQ(text_scale_box(game(), w, h, text), 1);
  // The tighter side decides: half the width with ample height gives 0.5, and a quarter of the
  // height with ample width gives 0.25.
  EXPECT_DOUBLE_EQ(text_scale_box(game(), w / 2.0, 5000, text), 0.5);
  EXPECT_DOUBLE_EQ(text_scale_box(game(), 5000, h / 4.0, text), 0.25);
  // A negative box side gives scale 0, not a negative scale that would mirror the text.
  EXPECT_DOUBLE_EQ(text_scale_box(game(), -10, 100, text), 0);
}

TEST_F(TextImages, ScaledTextIsMadeOnceAndDrawnWhereAsked) {
  TextCache cache;
  // View and port have the same size, so the vertices read below can be compared directly with
  // room coordinates.
  View view;
  view.w = view.port_w = 1280;
  view.h = view.port_h = 720;
  game().draw().begin_frame(view, 1280, 720);
  const size_t before = game().images().size();
  const std::string text = "3 + 4 = ?";
  draw_text_scaled(game(), cache, 100, 50, text, 0.5, 0.5, 0xFFFFFF, 1, 0, 0);
  draw_text_scaled(game(), cache, 300, 50, text, 1, 1, 0xFFFFFF, 1);
  // The scale is no part of what tells kept pictures apart: the same text at 0.5 and at 1 shares
  // one picture.
  EXPECT_EQ(game().images().size(), before + 1);
  draw_text_scaled(game(), cache, 300, 200, "9 - 2 = ?", 1, 1, 0xFFFFFF, 1);
  EXPECT_EQ(cache.size(), 2u);
  EXPECT_EQ(game().images().size(), before + 2);

  // The first draw: its top-left at (100, 50), at half the base size.
  const auto [w, h] = size_at(text, TextCache::kBaseSize, 0);
  const DrawLayer& layer = game().draw().frame().screen;
  ASSERT_FALSE(layer.cmds.empty());
  const DrawCmd& first = layer.cmds.front();
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  // A quad is two triangles of three vertices. The command may hold more than one draw, so only
  // its first six vertices are read.
  ASSERT_GE(first.count, 6u);
  for (uint32_t i = first.first; i < first.first + 6; ++i) {  // the first draw's quad
    x0 = std::min(x0, layer.vertices[i].x);
    y0 = std::min(y0, layer.vertices[i].y);
    x1 = std::max(x1, layer.vertices[i].x);
    y1 = std::max(y1, layer.vertices[i].y);
  }
  EXPECT_NEAR(x0, 100, 0.01);
  EXPECT_NEAR(y0, 50, 0.01);
  // The picture is made at the base size and shrunk when drawn: a width of 200 at scale 0.5 would
  // end at 100 + 100 = 200.
  EXPECT_NEAR(x1, 100 + w / 2.0, 0.01);
  EXPECT_NEAR(y1, 50 + h / 2.0, 0.01);

  // The cache owns its pictures, and releasing it brings the image count back to where it began.
  cache.release(game());
  EXPECT_EQ(cache.size(), 0u);
  EXPECT_EQ(game().images().size(), before);
}

TEST_F(TextImages, SamplesOfEveryScriptForPeopleToLookAt) {
  struct Sample {
    std::string text;
    int style;
    double max_width;
  };
  const Sample samples[] = {
      {"Oops. No internet connection!", 6, 0},
      {"Hoppla. Keine Internetverbindung!", 6, 0},
      {"عذرًا. لا يوجد اتصال بالإنترنت!", 6, 0},
      {"اوه! اتصال اینترنت برقرار نیست.", 6, 0},
      {"उफ़! इंटरनेट कनेक्शन नहीं है", 6, 0},
      {"อุ๊ย ไม่มีการเชื่อมต่ออินเทอร์เน็ต", 6, 0},
      {"哎呀，没有网络连接！", 6, 0},
      {"Ой! Нет подключения к интернету.", 6, 0},
      {"Ối! Không có kết nối Internet.", 6, 0},
      {"Privacy Policy", 22, 0},
      {"2019   2020", 4, 0},
      {"2021", 5, 0},
      {"อุ๊ย ไม่มีการเชื่อมต่ออินเทอร์เน็ต", 6, 260},
      {"عذرًا. لا يوجد اتصال بالإنترنت!", 6, 260},
      {"哎呀，没有网络连接！", 6, 130},
  };
  View view;
  view.w = view.port_w = 1280;
  view.h = view.port_h = 720;
  game().draw().begin_frame(view, 1280, 720);
  game().draw().clear(0x503214);  // a dark blue (blue-green-red)
  std::vector<ImageId> made;
  double y = 12;
  for (size_t i = 0; i < std::size(samples); ++i) {
    const Sample& s = samples[i];
    const ImageId id = _text_to_sprite(game(), s.text, 30, s.style, s.max_width);
    ASSERT_NE(id, kNoImage) << s.text;
    made.push_back(id);
    const Image& im = image(id);
    // The first twelve samples go down the left column; the wrapped ones, from index 12, start
    // again at the top of the right column.
    const bool right_column = i >= 12;
    const double x = right_column ? 820 : 20;
    if (i == 12) y = 12;
    // Drawn before the text so that it lies beneath and shows the full extent of the picture,
    // margins included.
    game().draw().rect(x, y, x + im.width, y + im.height, 0x806040, 1, true);
    // Moves the origin from the visible centre to the top left, so the text lands exactly on its
    // rectangle.
    text_sprite_align(game(), id, 0, 0);
    // Every third sample is tinted; in blue-green-red order 0x66E0FF is full red, strong green and
    // little blue, a warm yellow.
    game().draw().sprite(id, 0, x, y, 1, 1, 0, i % 3 == 2 ? 0x66E0FF : 0xFFFFFF, 1);
    y += im.height + 6;
  }
  platform_.present(game().draw().frame());
  fs::create_directories(HUEPALS_TEST_OUTPUT);
  std::string error;
  EXPECT_TRUE(platform_.save_screenshot(fs::path(HUEPALS_TEST_OUTPUT) / "text_samples.png", error))
      << error;
  // Released only after the frame that draws them has been presented and saved.
  for (ImageId id : made) game().images().release(id);
}

class NoTextRenderer : public TextImages {
 protected:
  // An empty data path leaves the platform without a text renderer.
  NoTextRenderer() : TextImages(fs::path()) {}
};

TEST_F(NoTextRenderer, NothingIsMadeAndNothingBreaks) {
  EXPECT_EQ(platform_.text_renderer(), nullptr);
  EXPECT_EQ(_text_to_sprite(game(), "Ok", 30, 6), kNoImage);
  EXPECT_EQ(ums_resize(game(), 30, "Ok", 6, 100.0), kNoImage);
  // With nothing to measure the scale falls back to 1, so a caller can still multiply by it.
  EXPECT_DOUBLE_EQ(text_scale_box(game(), 10, 10, "Ok"), 1);
  TextCache cache;
  draw_text_scaled(game(), cache, 0, 0, "Ok", 1, 1, 0xFFFFFF, 1);
  // A text that could not be made leaves no entry in the cache.
  EXPECT_EQ(cache.size(), 0u);
}

}  // namespace
}  // namespace hp
