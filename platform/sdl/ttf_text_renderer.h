#pragma once
// The text renderer of both backends, on SDL_ttf with HarfBuzz shaping.
//
// A text is cut into runs by script, and each run is set in the Noto font of its own script
// (never by the game's language: an English label inside a Thai screen stays in the Latin
// font): Arabic and Persian right to left in Noto Sans Arabic, Devanagari, Thai, Chinese in a
// subset of Noto Sans CJK SC made from the game's strings, and everything else (Latin,
// Cyrillic, Greek) in Noto Sans. Spaces, punctuation and digits go with the script around them
// when its font has them; digits always run left to right.
//
// Lines: LF starts a new line; with a maximum width, lines wrap at spaces, between Chinese
// characters (not before closing or after opening punctuation) and at the word breaks of
// libthai's dictionary inside Thai; a word wider than the whole line is cut between its
// clusters. A paragraph whose first letter is Arabic is right to left: its runs are placed
// from the right. Every line is centred in the image. Runs are not reordered beyond that. The image is as wide as the widest
// line and as high as its lines; pixels are white, the glyph coverage their alpha (straight,
// not premultiplied).
//
// Styles (the game's codes): 5 bold (the picked year of the age gate), 22 underlined (links);
// 4, 6 and every other code regular. Sizes are pixels (points at 72 dpi), rounded to whole
// pixels. Opened fonts are kept by (file, size) for the renderer's life.
//
// When a font file is missing, the script falls back to the Latin font, and prepare() fails
// only when that is missing too; each problem is written to standard error once.
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "runtime/text_renderer.h"

struct _TTF_Font;
struct _ThBrk;

namespace hp {

class TtfTextRenderer final : public TextRenderer {
 public:
  // The weight a style code is set in, and whether it is underlined.
  struct Look {
    bool bold = false;
    bool underline = false;
  };
  static Look look_of(int style);
  // What a code point is for laying out: a letter of a script, a digit, something neutral
  // that goes with the script around it, or a mark that goes with its letter.
  enum class Script : uint8_t;

  // `fonts_dir` holds the font files (the data directory's fonts/).
  explicit TtfTextRenderer(std::filesystem::path fonts_dir);
  ~TtfTextRenderer() override;
  TtfTextRenderer(const TtfTextRenderer&) = delete;
  TtfTextRenderer& operator=(const TtfTextRenderer&) = delete;

  bool prepare(const std::string& text, double size, int style, int max_width) override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  bool render(std::span<uint8_t> rgba) override;

  // Whether HarfBuzz really shapes: SDL_ttf takes a script, and Arabic letters join (three
  // joined letters are narrower than three alone). Checked once.
  bool shaping();
  // Why the last prepare() failed; empty after a success.
  const std::string& error() const { return error_; }
  // A run of the prepared text as laid out: its text, the font file it is set in, its
  // direction and where it lies in its line.
  struct RunInfo {
    std::string text;
    std::string font;
    bool rtl = false;
    int x = 0, width = 0;
  };
  // The prepared text's runs, line by line, each line's runs from left to right.
  std::vector<std::vector<RunInfo>> layout() const;
  // The file name of the font a letter (or digit) is set in at `style`, after any fallback.
  std::string font_file_for(char32_t c, int style);

 private:
  struct Piece;
  struct Line;

  _TTF_Font* open(const std::string& file, int px);
  _TTF_Font* font_of(int face, bool bold, int px, std::string* file = nullptr);
  void complain(const std::string& message);

  // Layout of one paragraph (no LF) into lines of pieces.
  void lay_out(const std::u32string& para, int px, Look look, int max_width);
  std::vector<Script> resolve_scripts(const std::u32string& para, bool rtl, int px, bool bold);
  Line line_of(const std::u32string& para, const std::vector<Script>& scripts, size_t begin,
               size_t end, bool rtl, int px, bool bold);
  size_t fitting_end(const std::u32string& para, const std::vector<Script>& scripts,
                     const std::vector<bool>& allowed, size_t start, bool rtl, int px, bool bold,
                     int max_width);
  std::vector<bool> breaks(const std::u32string& para);
  void thai_breaks(const std::u32string& para, std::vector<bool>& allowed);
  bool compose(Look look, int px);

  std::filesystem::path fonts_dir_;
  bool ttf_started_ = false;
  std::map<std::pair<std::string, int>, _TTF_Font*> fonts_;
  std::set<std::string> missing_;
  std::set<std::string> complained_;
  _ThBrk* thai_ = nullptr;
  bool thai_tried_ = false;
  int shaping_ = -1;  // unknown until checked

  std::vector<Line> lines_;
  std::vector<uint8_t> pixels_;
  void set_font_family(const std::string& family) override;

  int width_ = 0, height_ = 0;
  std::string latin_regular_, latin_bold_;  // a family asked for, tried before Noto Sans
  // Where a line starts in the picture: lines are centred, as every interface text the game
  // shows stands centred in its dialog, button or link.
  int line_offset(const Line& line) const;
  std::string error_;
};

}  // namespace hp
