// The text renderer with the fonts the build puts in the data directory: pixels, lines,
// wrapping in scripts with and without spaces, shaping, directions and fonts by script.
#include "platform/sdl/ttf_text_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

const fs::path kFonts = fs::path(HUEPALS_DATA_DIR) / "fonts";

const std::string kArabic = "عذرًا. لا يوجد اتصال بالإنترنت!";
const std::string kHindi = "उफ़! इंटरनेट कनेक्शन नहीं है";
const std::string kThai = "อุ๊ย ไม่มีการเชื่อมต่ออินเทอร์เน็ต";
const std::string kChinese = "哎呀，没有网络连接！";

struct Pixels {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

class TextRendererTest : public ::testing::Test {
 protected:
  // Prepares and renders; fails the test when either fails.
  Pixels draw(const std::string& text, double size = 32, int style = 6, int max_width = 0) {
    Pixels p;
    EXPECT_TRUE(text_.prepare(text, size, style, max_width)) << text << ": " << text_.error();
    p.w = text_.width();
    p.h = text_.height();
    p.rgba.resize(static_cast<size_t>(p.w) * p.h * 4);
    EXPECT_TRUE(text_.render(p.rgba));
    return p;
  }
  int width_of(const std::string& text, double size = 32) {
    EXPECT_TRUE(text_.prepare(text, size, 6, 0)) << text;
    return text_.width();
  }
  // The texts of the prepared lines, each line's runs joined from left to right.
  std::vector<std::string> line_texts() const {
    std::vector<std::string> out;
    for (const auto& line : text_.layout()) {
      std::string s;
      for (const auto& run : line) s += run.text;
      out.push_back(s);
    }
    return out;
  }
  TtfTextRenderer text_{kFonts};
};

std::u32string utf32(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += len;
  }
  return out;
}

std::string without_spaces(std::string s) {
  std::erase(s, ' ');
  return s;
}

TEST_F(TextRendererTest, TextIsWhiteWithItsCoverageAsAlpha) {
  const Pixels p = draw("Hello, world", 32);
  ASSERT_GT(p.w, 100);
  ASSERT_GT(p.h, 30);
  int opaque = 0, clear = 0, partial = 0;
  for (size_t i = 0; i < p.rgba.size(); i += 4) {
    ASSERT_EQ(p.rgba[i], 255);
    ASSERT_EQ(p.rgba[i + 1], 255);
    ASSERT_EQ(p.rgba[i + 2], 255);
    const uint8_t a = p.rgba[i + 3];
    (a == 255 ? opaque : a == 0 ? clear : partial)++;
  }
  EXPECT_GT(opaque, 100);
  EXPECT_GT(clear, opaque);
  EXPECT_GT(partial, 50);  // smoothed edges, not a one-bit mask
}

TEST_F(TextRendererTest, SizeIsInPixelsAndBoldIsWider) {
  const Pixels small = draw("Rate us", 20), large = draw("Rate us", 40);
  EXPECT_NEAR(large.h, 2.0 * small.h, 2);
  EXPECT_NEAR(large.w, 2.0 * small.w, 4);
  // Noto Sans is 1.362 em from top to bottom.
  EXPECT_NEAR(large.h, 40 * 1.362, 2);
  ASSERT_TRUE(text_.prepare("Rate us", 40, 5, 0));
  EXPECT_GT(text_.width(), large.w);
}

TEST_F(TextRendererTest, LineFeedsStartNewLines) {
  const Pixels one = draw("Ok");
  const Pixels two = draw("Ok\nRate us");
  EXPECT_EQ(line_texts(), (std::vector<std::string>{"Ok", "Rate us"}));
  EXPECT_NEAR(two.h, 2 * one.h, 2);
  EXPECT_EQ(two.w, width_of("Rate us"));
  const Pixels three = draw("Ok\n\nOk");
  EXPECT_EQ(line_texts().size(), 3u);
  EXPECT_NEAR(three.h, 3 * one.h, 3);
  // Every line is centred in the picture.
  ASSERT_TRUE(text_.prepare("Ok\nRate us", 32, 6, 0));
  const auto lines = text_.layout();
  EXPECT_EQ(lines[0][0].x, (text_.width() - lines[0][0].width) / 2);
  EXPECT_EQ(lines[1][0].x, 0) << "the wider line fills the picture";
}

TEST_F(TextRendererTest, WrappedLinesStayWithinTheWidthAndLoseNothing) {
  struct Case {
    std::string text;
    int max_width;
  };
  const Case cases[] = {
      {"Oops. No internet connection! Are you sure you want to quit?", 220},
      {kThai, 160},
      {kChinese, 100},
      {kHindi, 150},
      {kArabic, 180},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    draw(c.text, 32, 6, c.max_width);
    EXPECT_LE(text_.width(), c.max_width);
    const auto layout = text_.layout();
    EXPECT_GE(layout.size(), 2u);
    std::string joined;
    for (const auto& line : layout) {
      int w = 0;
      for (const auto& run : line) w += run.width;
      EXPECT_LE(w, c.max_width);
    }
    // Right to left lines hold their runs in reverse, so compare the lines' contents as sets of
    // characters only where the order is left to right.
    for (const std::string& line : line_texts()) joined += line;
    if (layout[0].size() == 1 && !layout[0][0].rtl)
      EXPECT_EQ(without_spaces(joined), without_spaces(c.text));
    else
      EXPECT_EQ(without_spaces(joined).size(), without_spaces(c.text).size());
  }
}

TEST_F(TextRendererTest, LatinWrapsAtSpacesOnly) {
  draw("Oops. No internet connection!", 32, 6, 200);
  for (const std::string& line : line_texts()) {
    SCOPED_TRACE(line);
    EXPECT_NE(line.front(), ' ');
    EXPECT_NE(line.back(), ' ');
    EXPECT_NE(std::string(" Oops. No internet connection! ").find(" " + line + " "),
              std::string::npos);
  }
}

TEST_F(TextRendererTest, ThaiAndChineseBreakOnlyWhereTheyMay) {
  // Thai: never before a mark or after a vowel written before its consonant.
  for (int max_width : {90, 120, 160, 220}) {
    draw(kThai, 32, 6, max_width);
    const auto lines = line_texts();
    for (size_t i = 1; i < lines.size(); ++i) {
      const char32_t first = utf32(lines[i]).front(), last = utf32(lines[i - 1]).back();
      EXPECT_FALSE(first == 0x0E31 || (first >= 0x0E34 && first <= 0x0E3A) ||
                   (first >= 0x0E47 && first <= 0x0E4E))
          << lines[i];
      EXPECT_FALSE(last >= 0x0E40 && last <= 0x0E44) << lines[i - 1];
    }
  }
  // Thai words stay whole: lines end only between the dictionary's words, never inside one.
  const std::vector<std::string> words = {"ไม่มี", "การ", "เชื่อม", "ต่อ"};
  std::vector<size_t> word_ends;
  std::string phrase;
  for (const std::string& w : words) word_ends.push_back(utf32(phrase += w).size());
  int widest_word = 0;
  for (const std::string& w : words) widest_word = std::max(widest_word, width_of(w));
  for (int max_width = width_of(phrase) - 1; max_width >= widest_word; max_width -= 5) {
    draw(phrase, 32, 6, max_width);
    size_t end = 0;
    for (const std::string& line : line_texts()) {
      end += utf32(line).size();
      EXPECT_NE(std::find(word_ends.begin(), word_ends.end(), end), word_ends.end())
          << max_width << ": " << line;
    }
  }
  // Chinese: between any two characters, but never before a closing mark (while a character
  // and its mark fit on a line at all).
  for (int max_width : {70, 100, 130, 200}) {
    draw(kChinese, 32, 6, max_width);
    for (const std::string& line : line_texts()) {
      const char32_t first = utf32(line).front();
      EXPECT_NE(first, U'，');
      EXPECT_NE(first, U'！');
    }
  }
}

TEST_F(TextRendererTest, AWordWiderThanTheLineIsCutBetweenItsLetters) {
  draw("Internetverbindung", 32, 6, 120);
  EXPECT_LE(text_.width(), 120);
  EXPECT_GE(text_.layout().size(), 2u);
  std::string joined;
  for (const std::string& line : line_texts()) joined += line;
  EXPECT_EQ(joined, "Internetverbindung");
}

TEST_F(TextRendererTest, ComplexScriptsAreShaped) {
  EXPECT_TRUE(text_.shaping());
  struct Case {
    std::string joined;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"ببب", {"ب", "ب", "ب"}},  // Arabic letters join
      {"क्ष", {"क", "्", "ष"}},    // a Devanagari conjunct
      {"कि", {"क", "ि"}},        // a vowel sign around its consonant
      {"กี้", {"ก", "ี", "้"}},      // Thai marks above their consonant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.joined);
    int parts = 0;
    for (const std::string& part : c.parts) parts += width_of(part);
    EXPECT_LT(width_of(c.joined), parts * 0.8);
  }
}

TEST_F(TextRendererTest, ArabicRunsRightToLeft) {
  // Alif does not join the beh after it; set right to left, the tall alif stands at the right.
  const Pixels p = draw("اب", 64);
  int tallest_x = -1, tallest = 0;
  for (int x = 0; x < p.w; ++x) {
    int ink = 0;
    for (int y = 0; y < p.h; ++y) ink += p.alpha(x, y) > 128;
    if (ink > tallest) tallest = ink, tallest_x = x;
  }
  EXPECT_GT(tallest_x, p.w / 2);

  // A right-to-left paragraph places its runs from the right; its lines are centred too.
  draw("مرحبا Hue Pals\nمرحبا بكم في اللعبة");
  const auto layout = text_.layout();
  ASSERT_EQ(layout.size(), 2u);
  ASSERT_EQ(layout[0].size(), 2u);
  EXPECT_EQ(layout[0][0].text, "Hue Pals");
  EXPECT_FALSE(layout[0][0].rtl);
  EXPECT_TRUE(layout[0][1].rtl);
  EXPECT_EQ(layout[0][1].font, "NotoSansArabic-Regular.ttf");
  const int first_width = layout[0][0].width + layout[0][1].width;
  EXPECT_EQ(layout[0][0].x, (text_.width() - first_width) / 2);
  EXPECT_EQ(layout[0][1].x, layout[0][0].x + layout[0][0].width) << "Latin left of Arabic";
  EXPECT_EQ(layout[1][0].x, 0);  // the wider line fills the image
}

TEST_F(TextRendererTest, DigitsReadLeftToRightInsideArabic) {
  draw("عمري 25 سنة");
  const auto layout = text_.layout();
  ASSERT_EQ(layout.size(), 1u);
  ASSERT_EQ(layout[0].size(), 3u);
  EXPECT_EQ(layout[0][0].text, " سنة");
  EXPECT_EQ(layout[0][1].text, "25");
  EXPECT_FALSE(layout[0][1].rtl);
  EXPECT_EQ(layout[0][2].text, "عمري ");
}

TEST_F(TextRendererTest, EachRunIsSetInTheFontOfItsScript) {
  struct Case {
    char32_t c;
    int style;
    std::string font;
  };
  const Case cases[] = {
      {U'A', 6, "NotoSans-Regular.ttf"},     {U'Ж', 6, "NotoSans-Regular.ttf"},
      {U'ệ', 4, "NotoSans-Regular.ttf"},     {U'A', 5, "NotoSans-Bold.ttf"},
      {U'A', 22, "NotoSans-Regular.ttf"},    {U'ب', 6, "NotoSansArabic-Regular.ttf"},
      {U'پ', 5, "NotoSansArabic-Bold.ttf"},  {U'क', 6, "NotoSansDevanagari-Regular.ttf"},
      {U'ก', 6, "NotoSansThai-Regular.ttf"}, {U'网', 6, "NotoSansCJKsc-Regular.otf"},
      {U'网', 5, "NotoSansCJKsc-Bold.otf"},  {U'7', 6, "NotoSans-Regular.ttf"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(text_.font_file_for(c.c, c.style), c.font) << static_cast<uint32_t>(c.c);

  // An English name inside Thai stays in the Latin font; the space between goes with the Thai.
  draw("ไม่มี Hue Pals");
  const auto layout = text_.layout();
  ASSERT_EQ(layout.size(), 1u);
  ASSERT_EQ(layout[0].size(), 2u);
  EXPECT_EQ(layout[0][0].font, "NotoSansThai-Regular.ttf");
  EXPECT_EQ(layout[0][1].text, "Hue Pals");
  EXPECT_EQ(layout[0][1].font, "NotoSans-Regular.ttf");
  // Punctuation the Thai font lacks is taken from the Latin font rather than shown as a box.
  draw("อุ๊ย!");
  ASSERT_EQ(text_.layout()[0].size(), 2u);
  EXPECT_EQ(text_.layout()[0][1].text, "!");
  EXPECT_EQ(text_.layout()[0][1].font, "NotoSans-Regular.ttf");
}

TEST_F(TextRendererTest, LinksAreUnderlined) {
  auto full_rows = [](const Pixels& p) {
    int rows = 0;
    for (int y = 0; y < p.h; ++y) {
      int ink = 0;
      for (int x = 0; x < p.w; ++x) ink += p.alpha(x, y) == 255;
      rows += ink >= p.w * 0.95;
    }
    return rows;
  };
  EXPECT_GE(full_rows(draw("Privacy Policy", 32, 22)), 1);
  EXPECT_EQ(full_rows(draw("Privacy Policy", 32, 6)), 0);
}

TEST_F(TextRendererTest, NothingToDrawIsAFailureNotACrash) {
  EXPECT_FALSE(text_.prepare("", 32, 6, 0));
  EXPECT_FALSE(text_.prepare("   ", 32, 6, 0));
  EXPECT_FALSE(text_.prepare("Ok", 0, 6, 0));
  EXPECT_FALSE(text_.prepare("Ok", -5, 6, 0));
  std::vector<uint8_t> buffer(16);
  EXPECT_FALSE(text_.render(buffer));
  // Bytes that are not UTF-8 are drawn as replacement characters, not skipped.
  EXPECT_TRUE(text_.prepare("Ok \xff\xfe", 32, 6, 0));
}

TEST(TextRendererFonts, MissingFontsFailClearlyOrFallBackToLatin) {
  testing_support::ScratchDir dir;
  TtfTextRenderer none(dir.path() / "nowhere");
  EXPECT_FALSE(none.prepare("Ok", 32, 6, 0));
  EXPECT_NE(none.error().find("nowhere"), std::string::npos) << none.error();
  EXPECT_FALSE(none.prepare("Ok", 32, 6, 0));  // and again, without trouble

  // With only the Latin font, other scripts fall back to it and still give an image.
  fs::copy_file(kFonts / "NotoSans-Regular.ttf", dir.path() / "NotoSans-Regular.ttf");
  TtfTextRenderer latin(dir.path());
  EXPECT_TRUE(latin.prepare(kThai, 32, 5, 0)) << latin.error();
  EXPECT_GT(latin.width(), 0);
  EXPECT_EQ(latin.font_file_for(U'ก', 5), "NotoSans-Regular.ttf");
  EXPECT_FALSE(latin.shaping());
}

}  // namespace
}  // namespace hp
