/*
 * Turns a UTF-8 string into a white picture whose alpha is the glyph coverage. prepare() decodes
 * the text and cuts it at LF; lay_out() gives every character a script, finds the line ends and
 * fills lines_ with pieces; compose() draws those pieces and sets width_, height_ and pixels_.
 * render() and layout() read that stored result, so they follow a successful prepare(), and the
 * next prepare() discards it. Font handles are opened on demand, owned by fonts_ and borrowed by
 * the pieces. A handle carries direction and script as state, which is why both measuring and
 * drawing go through set_run() first.
 */
#include "platform/sdl/ttf_text_renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace hp {

// The order matters: is_letter() takes everything up to Han as a letter, so a new letter script
// belongs before Han and a new non-letter class after it.
enum class TtfTextRenderer::Script : uint8_t {
  Latin,
  Cyrillic,
  Greek,
  Arabic,
  Devanagari,
  Thai,
  Han,
  Digit,        // 0-9: left to right in any run
  ArabicDigit,  // Arabic-Indic digits: left to right, in the Arabic font
  Neutral,      // spaces, punctuation, symbols
  Mark,         // combining marks
};

// A stretch of neighbouring characters set in one font and one direction. Its text stays in
// reading order even when it runs right to left; the font is borrowed from fonts_ and must not be
// closed here.
struct TtfTextRenderer::Piece {
  std::string utf8;
  std::u32string text;
  std::string file;
  TTF_Font* font = nullptr;
  const char* tag = "Zyyy";
  bool rtl = false;
  int width = 0;
  int x = 0;  // in its line, once composed
};

// An empty paragraph, or a line of nothing but spaces, has no pieces and width 0, yet it still
// takes up height in compose().
struct TtfTextRenderer::Line {
  std::vector<Piece> pieces;  // from left to right
  int width = 0;
  bool rtl = false;
};

namespace {

using Script = TtfTextRenderer::Script;

// The values index kFaceFiles, so both must keep the same order.
enum Face : int { kLatin, kArabic, kDevanagari, kThai, kHan };
// Regular and bold file of each face, in the data's fonts/.
constexpr const char* kFaceFiles[][2] = {
    {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"},
    {"NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"},
    {"NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf"},
    {"NotoSansThai-Regular.ttf", "NotoSansThai-Bold.ttf"},
    {"NotoSansCJKsc-Regular.otf", "NotoSansCJKsc-Bold.otf"},
};

constexpr int kLargestSize = 512;
// Counted in pixels, not bytes: at four bytes a pixel the buffer stays within 64 MiB.
constexpr int64_t kLargestImage = 4096 * 4096;
constexpr char32_t kVirama = 0x094D, kZwj = 0x200D;

bool in(char32_t c, char32_t lo, char32_t hi) {
  return c >= lo && c <= hi;
}

// The no-break space U+00A0 is left out, so a line neither breaks at it nor has it trimmed from
// its end.
bool is_space(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000;
}

// Besides accents and vowel signs this covers the zero-width joiners and variation selectors,
// which must also stay with the character before them.
bool is_mark(char32_t c) {
  return in(c, 0x0300, 0x036F) || in(c, 0x0483, 0x0489) || in(c, 0x0610, 0x061A) ||
         in(c, 0x064B, 0x065F) || c == 0x0670 || in(c, 0x06D6, 0x06DC) || in(c, 0x06DF, 0x06E4) ||
         in(c, 0x06E7, 0x06E8) || in(c, 0x06EA, 0x06ED) || in(c, 0x0900, 0x0903) ||
         in(c, 0x093A, 0x093C) || in(c, 0x093E, 0x094F) || in(c, 0x0951, 0x0957) ||
         in(c, 0x0962, 0x0963) || c == 0x0E31 || in(c, 0x0E34, 0x0E3A) || in(c, 0x0E47, 0x0E4E) ||
         in(c, 0x1AB0, 0x1AFF) || in(c, 0x1DC0, 0x1DFF) || in(c, 0x200C, 0x200D) ||
         in(c, 0x20D0, 0x20FF) || in(c, 0xFE00, 0xFE0F) || in(c, 0xFE20, 0xFE2F);
}

// Han, kana, CJK punctuation and full-width forms: set in the CJK font, and a line may break
// between any two of them.
bool is_cjk(char32_t c) {
  return in(c, 0x2E80, 0x2FDF) || in(c, 0x3000, 0x303F) || in(c, 0x3040, 0x30FF) ||
         in(c, 0x3100, 0x312F) || in(c, 0x31A0, 0x31FF) || in(c, 0x3400, 0x4DBF) ||
         in(c, 0x4E00, 0x9FFF) || in(c, 0xF900, 0xFAFF) || in(c, 0xFE30, 0xFE4F) ||
         in(c, 0xFF00, 0xFFEF) || in(c, 0x20000, 0x2FA1F);
}

bool is_thai(char32_t c) {
  return in(c, 0x0E00, 0x0E7F);
}

// Closing punctuation never starts a line, opening punctuation never ends one.
bool no_break_before(char32_t c) {
  // The list also holds the kana length mark and the iteration marks, which depend on the
  // character before them.
  static constexpr std::u32string_view kClosing =
      U")]},.!?:;%\u2019\u201D\u2026\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017"
      U"\u3019\u301B\u30FC\u3005\u301C\u309D\u309E\u30FB\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B"
      U"\uFF1F\uFF3D\uFF5D";
  return kClosing.find(c) != std::u32string_view::npos;
}

bool no_break_after(char32_t c) {
  static constexpr std::u32string_view kOpening =
      U"([{\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\uFF08\uFF3B"
      U"\uFF5B";
  return kOpening.find(c) != std::u32string_view::npos;
}

// The order of the tests matters. Marks lie inside the Arabic, Devanagari and Thai blocks, and
// Arabic-Indic digits inside the Arabic one, so both are picked out before the block ranges. CJK
// punctuation is not neutral here: it counts as Han, and so as a letter.
Script script_of(char32_t c) {
  if (is_mark(c)) return Script::Mark;
  if (in(c, '0', '9')) return Script::Digit;
  if (in(c, 0x0660, 0x0669) || in(c, 0x06F0, 0x06F9)) return Script::ArabicDigit;
  if (in(c, 'A', 'Z') || in(c, 'a', 'z')) return Script::Latin;
  if (c < 0x80 || in(c, 0x80, 0xBF) || c == 0xD7 || c == 0xF7 || in(c, 0x2000, 0x2BFF) ||
      in(c, 0x1F000, 0x1FAFF) || c == 0xFFFD)
    return Script::Neutral;
  if (in(c, 0x0370, 0x03FF) || in(c, 0x1F00, 0x1FFF)) return Script::Greek;
  if (in(c, 0x0400, 0x052F)) return Script::Cyrillic;
  if (in(c, 0x0600, 0x06FF) || in(c, 0x0750, 0x077F) || in(c, 0x08A0, 0x08FF) ||
      in(c, 0xFB50, 0xFDFF) || in(c, 0xFE70, 0xFEFF))
    return Script::Arabic;
  if (in(c, 0x0900, 0x097F) || in(c, 0xA8E0, 0xA8FF)) return Script::Devanagari;
  if (is_thai(c)) return Script::Thai;
  if (is_cjk(c)) return Script::Han;
  return Script::Latin;  // other letters: the Latin font shows what it has
}

bool is_letter(Script s) {
  return s <= Script::Han;
}

struct ScriptLook {
  int face;
  bool rtl;
  const char* tag;  // ISO 15924, for HarfBuzz
};

// Arabic-Indic digits use the Arabic face but run left to right, so between Arabic letters they
// form a piece of their own.
ScriptLook look_of_script(Script s) {
  switch (s) {
    case Script::Cyrillic:
      return {kLatin, false, "Cyrl"};
    case Script::Greek:
      return {kLatin, false, "Grek"};
    case Script::Arabic:
      return {kArabic, true, "Arab"};
    case Script::Devanagari:
      return {kDevanagari, false, "Deva"};
    case Script::Thai:
      return {kThai, false, "Thai"};
    case Script::Han:
      return {kHan, false, "Hani"};
    case Script::Digit:
      return {kLatin, false, "Zyyy"};
    case Script::ArabicDigit:
      return {kArabic, false, "Zyyy"};
    default:
      return {kLatin, false, "Latn"};
  }
}

// A neutral character goes with the letters around it; between letters of both directions it
// goes with the paragraph's direction.
Script choose(Script prev, Script next, bool para_rtl) {
  const bool has_prev = is_letter(prev), has_next = is_letter(next);
  if (!has_prev && !has_next) return Script::Latin;
  if (!has_prev) return next;
  if (!has_next) return prev;
  const bool prev_rtl = look_of_script(prev).rtl;
  if (prev_rtl == look_of_script(next).rtl || prev_rtl == para_rtl) return prev;
  return next;
}

// Where a word too wide for a line may be cut: not inside a cluster (before a mark, after a
// virama or a joiner, or after a Thai vowel that is written before its consonant).
bool cluster_boundary(const std::u32string& s, size_t i) {
  const char32_t a = s[i - 1], b = s[i];
  return !is_mark(b) && a != kVirama && a != kZwj && !in(a, 0x0E40, 0x0E44);
}

// A bad or cut-off sequence gives U+FFFD and moves on by one byte, so decoding picks up again at
// the next valid lead byte. A text ending in the bytes E2 82 therefore gives two U+FFFD.
std::u32string decode_utf8(const std::string& text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    const int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= text.size();
    for (int k = 1; ok && k < len; ++k) {
      const auto cont = static_cast<unsigned char>(text[i + k]);
      ok = (cont & 0xC0) == 0x80;
      c = (c << 6) | (cont & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    i += ok ? len : 1;
  }
  return out;
}

// For example U+0628 takes the two-byte branch: 0xC0 | 0x18 and 0x80 | 0x28 make D8 A8.
std::string encode_utf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A font is shared by the runs of its file and size, so each run sets its own direction and
// script before it is measured or drawn.
void set_run(TTF_Font* font, bool rtl, const char* tag) {
  TTF_SetFontDirection(font, rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, tag);
}

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Expects a surface of 32-bit pixels, as the blended rendering makes. Rows are found by pitch, in
// bytes, since they can be padded beyond the width.
uint8_t alpha_at(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch;
  const uint32_t px = reinterpret_cast<const uint32_t*>(row)[x];
  return static_cast<uint8_t>((px & s->format->Amask) >> s->format->Ashift);
}

bool row_has_ink(const SDL_Surface* s, int y) {
  for (int x = 0; x < s->w; ++x)
    if (alpha_at(s, x, y) > 0) return true;
  return false;
}

// Where the baseline lies in a run's picture. SDL_ttf makes the picture taller than the font
// when glyphs rise above its ascent or fall below its descent, and does not say which; the
// ink touching the top or bottom edge tells.
int baseline_of(const SDL_Surface* s, TTF_Font* font, std::u32string_view text) {
  const int ascent = TTF_FontAscent(font);
  const int extra = s->h - TTF_FontHeight(font);
  // With ascent 30, font height 40 and a picture 46 high, extra is 6. Ink on the top edge alone
  // puts the baseline at 36; without ink on the top edge the growth was below and it stays at 30.
  if (extra <= 0) return ascent;
  const bool at_top = row_has_ink(s, 0), at_bottom = row_has_ink(s, s->h - 1);
  if (!at_top) return ascent;
  if (!at_bottom) return ascent + extra;
  // Ink on both edges means the extra rows may be shared between top and bottom. The tallest
  // single glyph gives the share above; shaping can place glyphs differently from these metrics,
  // so the result is held within 0 to extra.
  int rise = 0;
  for (char32_t c : text) {
    int minx, maxx, miny, maxy, advance;
    if (TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance) == 0)
      rise = std::max(rise, maxy - ascent);
  }
  return ascent + std::clamp(rise, 0, extra);
}

}  // namespace

TtfTextRenderer::Look TtfTextRenderer::look_of(int style) {
  switch (style) {
    case 5:
      return {true, false};
    case 22:
      return {false, true};
    default:
      return {false, false};
  }
}

TtfTextRenderer::TtfTextRenderer(std::filesystem::path fonts_dir)
    : fonts_dir_(std::move(fonts_dir)) {
  // A failure is kept for prepare() to report, and keeps the destructor from calling TTF_Quit()
  // without a matching start.
  ttf_started_ = TTF_Init() == 0;
}

TtfTextRenderer::~TtfTextRenderer() {
  // Fonts are closed before TTF_Quit(), while the library they belong to is still running.
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (thai_) th_brk_delete(thai_);
  if (ttf_started_) TTF_Quit();
}

void TtfTextRenderer::complain(const std::string& message) {
  if (complained_.insert(message).second) std::fprintf(stderr, "text: %s\n", message.c_str());
}

// The returned font belongs to fonts_ and stays valid until the destructor. A failure is
// remembered by file, whatever the size, so a missing file is not tried again at every new size;
// sizes already open are still found, because the cache is asked first.
TTF_Font* TtfTextRenderer::open(const std::string& file, int px) {
  const auto key = std::make_pair(file, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  if (missing_.count(file)) return nullptr;
  const std::filesystem::path path = fonts_dir_ / file;
  TTF_Font* font = TTF_OpenFont(path.string().c_str(), px);
  if (!font) {
    missing_.insert(file);
    complain("cannot open the font " + path.string() + ": " + TTF_GetError());
    return nullptr;
  }
  fonts_.emplace(key, font);
  return font;
}

// The face's font at the weight, else its regular weight, else the Latin font.
TTF_Font* TtfTextRenderer::font_of(int face, bool bold, int px, std::string* file) {
  // Bold Thai, for example, tries Thai bold, Thai regular, Noto Sans bold, then Noto Sans regular.
  // The requested family comes first for the Latin face alone. Names repeated in the list cost no
  // more than another lookup.
  std::vector<std::string> candidates;
  if (face == kLatin && !latin_regular_.empty()) {
    if (bold) candidates.push_back(latin_bold_);
    candidates.push_back(latin_regular_);
  }
  for (const char* name : {kFaceFiles[face][bold ? 1 : 0], kFaceFiles[face][0],
                           kFaceFiles[kLatin][bold ? 1 : 0], kFaceFiles[kLatin][0]})
    candidates.emplace_back(name);
  for (const std::string& name : candidates) {
    if (TTF_Font* font = open(name, px)) {
      if (file) *file = name;
      return font;
    }
  }
  return nullptr;
}

bool TtfTextRenderer::shaping() {
  if (shaping_ >= 0) return shaping_ == 1;
  // Set before the check so that the early return below leaves a settled "no" and the test is not
  // run again.
  shaping_ = 0;
  TTF_Font* font = ttf_started_ ? open(kFaceFiles[kArabic][0], 32) : nullptr;
  if (!font) {
    complain("cannot check text shaping without the Arabic font");
    return false;
  }
  const bool takes_script = TTF_SetFontScriptName(font, "Arab") == 0 &&
                            TTF_SetFontDirection(font, TTF_DIRECTION_RTL) == 0;
  // The three joined letters must measure less than 80% of three single ones: with a single width
  // of 20, that is below 48 instead of 60.
  int joined = 0, single = 0, h = 0;
  TTF_SizeUTF8(font, "\u0628\u0628\u0628", &joined, &h);
  TTF_SizeUTF8(font, "\u0628", &single, &h);
  // Joined, the middle and final forms of beh are far narrower than three alone.
  shaping_ = takes_script && joined * 10 < single * 3 * 8 ? 1 : 0;
  if (!shaping_)
    complain(
        "SDL_ttf does not shape text (built without HarfBuzz): Arabic, Devanagari and "
        "Thai come out unjoined");
  return shaping_ == 1;
}

// Opens the font at 16 pixels just to learn which candidate exists; the name stays empty when none
// opens. Marks, European digits and neutral characters are answered with the Latin face.
std::string TtfTextRenderer::font_file_for(char32_t c, int style) {
  std::string file;
  Script s = script_of(c);
  if (!is_letter(s) && s != Script::ArabicDigit) s = Script::Latin;
  font_of(look_of_script(s).face, look_of(style).bold, 16, &file);
  return file;
}

std::vector<TtfTextRenderer::Script> TtfTextRenderer::resolve_scripts(const std::u32string& para,
                                                                      bool rtl, int px, bool bold) {
  const size_t n = para.size();
  std::vector<Script> cls(n), out(n);
  for (size_t i = 0; i < n; ++i) cls[i] = script_of(para[i]);
  // next_letter[i] is the script of the first letter at or after i, filled from the end. The extra
  // slot lets the last character look at i + 1. Digits do not count as letters, so the spaces in
  // Arabic, space, 12, space, Arabic both become Arabic.
  std::vector<Script> next_letter(n + 1, Script::Neutral);
  for (size_t i = n; i-- > 0;) next_letter[i] = is_letter(cls[i]) ? cls[i] : next_letter[i + 1];
  Script prev = Script::Neutral;
  for (size_t i = 0; i < n; ++i) {
    out[i] = cls[i];
    if (is_letter(cls[i])) {
      prev = cls[i];
    } else if (cls[i] == Script::Mark) {
      // Copies the resolved script, not the class, so a mark after a neutral character lands in
      // the same font as that character.
      out[i] = i > 0 ? out[i - 1] : Script::Latin;
    } else if (cls[i] == Script::Neutral) {
      out[i] = choose(prev, next_letter[i + 1], rtl);
      // The glyph is looked up in the font that really opened, which may already be a fallback. A
      // symbol it lacks goes to the Latin font.
      TTF_Font* font = font_of(look_of_script(out[i]).face, bold, px);
      if (!font || !TTF_GlyphIsProvided32(font, para[i])) out[i] = Script::Latin;
    }
  }
  return out;
}

// Builds the line for [begin, end), and is also how fitting_end() measures a candidate. Spaces at
// the end are dropped first, so they neither cause a wrap nor shift the centring.
TtfTextRenderer::Line TtfTextRenderer::line_of(const std::u32string& para,
                                               const std::vector<Script>& scripts, size_t begin,
                                               size_t end, bool rtl, int px, bool bold) {
  while (end > begin && is_space(para[end - 1])) --end;
  Line line;
  line.rtl = rtl;
  for (size_t i = begin; i < end;) {
    // A piece ends where the face or direction changes, not the script: Latin, Cyrillic, Greek and
    // the digits 0-9 can share one. Its tag comes from the first letter in it, so digits alone
    // keep "Zyyy".
    const ScriptLook look = look_of_script(scripts[i]);
    const char* tag = nullptr;
    size_t j = i;
    for (; j < end; ++j) {
      const ScriptLook other = look_of_script(scripts[j]);
      if (other.face != look.face || other.rtl != look.rtl) break;
      if (!tag && is_letter(scripts[j])) tag = other.tag;
    }
    Piece p;
    p.text = para.substr(i, j - i);
    p.utf8 = encode_utf8(p.text);
    p.font = font_of(look.face, bold, px, &p.file);
    p.tag = tag ? tag : "Zyyy";
    p.rtl = look.rtl;
    // Must come before measuring, since shaping and direction change the width.
    set_run(p.font, p.rtl, p.tag);
    int h = 0;
    if (TTF_SizeUTF8(p.font, p.utf8.c_str(), &p.width, &h) != 0) p.width = 0;
    line.width += p.width;
    line.pieces.push_back(std::move(p));
    i = j;
  }
  // Only whole pieces change places. The order of glyphs inside a piece comes from the direction
  // given to set_run().
  if (rtl) std::reverse(line.pieces.begin(), line.pieces.end());
  return line;
}

// Adds to the breaks already allowed and removes none. The dictionary is loaded at the first call,
// and thai_tried_ stops further attempts after a failure.
void TtfTextRenderer::thai_breaks(const std::u32string& para, std::vector<bool>& allowed) {
  if (!thai_tried_) {
    thai_tried_ = true;
    thai_ = th_brk_new(nullptr);
    if (!thai_) complain("libthai has no word-break dictionary: Thai wraps only at spaces");
  }
  if (!thai_) return;
  for (size_t i = 0; i < para.size();) {
    if (!is_thai(para[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < para.size() && is_thai(para[j])) ++j;
    const std::wstring word(para.begin() + i, para.begin() + j);
    std::vector<int> pos(word.size() + 1);
    const int found = th_brk_wc_find_breaks(thai_, word.c_str(), pos.data(), pos.size());
    // Positions count from the start of this Thai stretch, hence the added i. Its two ends are
    // skipped, so Thai directly next to Latin letters gets no break there.
    for (int k = 0; k < found; ++k)
      if (pos[k] > 0 && static_cast<size_t>(pos[k]) < word.size() && !is_mark(word[pos[k]]))
        allowed[i + pos[k]] = true;
    i = j;
  }
}

// allowed[i]: a line may start at para[i].
std::vector<bool> TtfTextRenderer::breaks(const std::u32string& para) {
  // Entries 0 and para.size() stay false; fitting_end() treats the end of the paragraph as a line
  // end by itself.
  std::vector<bool> allowed(para.size() + 1, false);
  for (size_t i = 1; i < para.size(); ++i) {
    const char32_t a = para[i - 1], b = para[i];
    // No break falls before a space, so a row of spaces stays with the line it follows, where
    // line_of() trims it.
    if (is_space(b) || is_mark(b)) continue;
    if (is_space(a) || ((is_cjk(a) || is_cjk(b)) && !no_break_after(a) && !no_break_before(b)))
      allowed[i] = true;
  }
  thai_breaks(para, allowed);
  return allowed;
}

// Where the line that starts at `start` ends: at the last break that fits, or, when the first
// word alone is too wide, between its clusters.
size_t TtfTextRenderer::fitting_end(const std::u32string& para, const std::vector<Script>& scripts,
                                    const std::vector<bool>& allowed, size_t start, bool rtl,
                                    int px, bool bold, int max_width) {
  // The result is greater than start, which is what lets the loop in lay_out() finish. Say "one
  // two three" measures 30, 65 and 110 at its ends 4, 8 and 13: with a limit of 100 the answer is
  // 8, the start of "three".
  const size_t n = para.size();
  size_t best = 0, first = 0;
  for (size_t p = start + 1; p <= n; ++p) {
    if (p < n && !allowed[p]) continue;
    if (!first) first = p;
    // The whole candidate is measured anew, as widths of shaped text do not simply add up.
    if (line_of(para, scripts, start, p, rtl, px, bold).width > max_width) break;
    best = p;
  }
  if (best) return best;
  // Reached when even the first stretch is too wide. The largest cut that fits wins; if one
  // cluster alone is too wide it is taken anyway, and a stretch that cannot be cut is returned
  // whole and overflows.
  size_t cut = 0, first_cluster = first;
  for (size_t q = start + 1; q < first; ++q) {
    if (!cluster_boundary(para, q)) continue;
    if (first_cluster == first) first_cluster = q;
    if (line_of(para, scripts, start, q, rtl, px, bold).width > max_width) break;
    cut = q;
  }
  return cut ? cut : first_cluster;
}

void TtfTextRenderer::lay_out(const std::u32string& para, int px, Look look, int max_width) {
  // Digits, punctuation and marks before the first letter do not decide the direction, and a
  // paragraph without letters runs left to right. All lines wrapped from it share that direction.
  const auto strong =
      std::find_if(para.begin(), para.end(), [](char32_t c) { return is_letter(script_of(c)); });
  const bool rtl = strong != para.end() && script_of(*strong) == Script::Arabic;
  // Scripts are settled for the whole paragraph before wrapping, so a neutral character keeps its
  // font wherever the line ends.
  const std::vector<Script> scripts = resolve_scripts(para, rtl, px, look.bold);
  // An empty paragraph needs this path even with a maximum width: the loop below would add no
  // line, and the blank line would vanish.
  if (max_width <= 0 || para.empty()) {
    lines_.push_back(line_of(para, scripts, 0, para.size(), rtl, px, look.bold));
    return;
  }
  const std::vector<bool> allowed = breaks(para);
  size_t start = 0;
  while (start < para.size()) {
    const size_t end = fitting_end(para, scripts, allowed, start, rtl, px, look.bold, max_width);
    lines_.push_back(line_of(para, scripts, start, end, rtl, px, look.bold));
    start = end;
  }
}

// Works in two passes. The first draws the pieces to learn each row's ascent and descent and the
// widest line; the second copies them into pixels_, once the picture's size is known.
bool TtfTextRenderer::compose(Look look, int px) {
  struct Placed {
    Surface surface;
    int baseline = 0, x = 0;
  };
  struct Row {
    std::vector<Placed> placed;
    int ascent = 0, descent = 0;
  };
  TTF_Font* latin = font_of(kLatin, look.bold, px);
  std::vector<Row> rows(lines_.size());
  int64_t total_h = 0;
  for (size_t l = 0; l < lines_.size(); ++l) {
    Row& row = rows[l];
    // A blank line takes its height from the Latin font.
    if (lines_[l].pieces.empty()) {
      row.ascent = TTF_FontAscent(latin);
      row.descent = TTF_FontHeight(latin) - row.ascent;
    }
    int x = 0;
    for (Piece& p : lines_[l].pieces) {
      p.x = x;
      x += p.width;
      set_run(p.font, p.rtl, p.tag);
      Surface s(TTF_RenderUTF8_Blended(p.font, p.utf8.c_str(), SDL_Color{255, 255, 255, 255}));
      // The piece's width is already counted, so a failed drawing leaves a gap and the pieces
      // after it keep their places.
      if (!s) continue;
      const int baseline = baseline_of(s.get(), p.font, p.text);
      // Pieces meet on a common baseline: 30 above and 10 below beside 36 above and 14 below gives
      // a row of 50, with the first piece placed 6 pixels down.
      row.ascent = std::max(row.ascent, baseline);
      row.descent = std::max(row.descent, s->h - baseline);
      row.placed.push_back({std::move(s), baseline, p.x});
    }
    width_ = std::max(width_, lines_[l].width);
    total_h += row.ascent + row.descent;
  }
  // Text made only of spaces ends here with width 0. This is reported in error_ without a message
  // on standard error.
  if (width_ <= 0 || total_h <= 0) {
    error_ = "nothing to draw";
    width_ = height_ = 0;
    return false;
  }
  // total_h makes the product 64-bit, and the check comes before the pixels are allocated.
  if (width_ * total_h > kLargestImage) {
    error_ = "the text image would be too large";
    complain(error_);
    width_ = height_ = 0;
    return false;
  }
  height_ = static_cast<int>(total_h);
  // Transparent pixels are white too, so blending between neighbours at glyph edges brings in no
  // dark colour.
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 255);
  for (size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 0;

  // Glyph pictures can reach past the measured width, so points outside are dropped. Keeping the
  // larger alpha stops the empty part of one piece from erasing its neighbour.
  auto put = [&](int x, int y, uint8_t a) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t& dst = pixels_[(static_cast<size_t>(y) * width_ + x) * 4 + 3];
    dst = std::max(dst, a);
  };
  // At 32 pixels the underline starts 3 pixels below the baseline and is 2 thick; the minimum of 1
  // keeps it visible at small sizes.
  const int underline_gap = std::max(1, static_cast<int>(std::lround(px * 0.09)));
  const int underline_size = std::max(1, static_cast<int>(std::lround(px * 0.06)));
  int top = 0;
  for (size_t l = 0; l < lines_.size(); ++l) {
    const Row& row = rows[l];
    // Depends on the final width_, so it cannot move into the first pass.
    const int line_x = line_offset(lines_[l]);
    for (const Placed& p : row.placed) {
      const int y0 = top + row.ascent - p.baseline;
      for (int y = 0; y < p.surface->h; ++y)
        for (int x = 0; x < p.surface->w; ++x)
          put(line_x + p.x + x, y0 + y, alpha_at(p.surface.get(), x, y));
    }
    if (look.underline)
      for (int y = 0; y < underline_size; ++y)
        for (int x = 0; x < lines_[l].width; ++x)
          put(line_x + x, top + row.ascent + underline_gap + y, 255);
    top += row.ascent + row.descent;
  }
  return true;
}

bool TtfTextRenderer::prepare(const std::string& text, double size, int style, int max_width) {
  error_.clear();
  lines_.clear();
  pixels_.clear();
  width_ = height_ = 0;
  auto fail = [this](const std::string& why) {
    error_ = why;
    complain(why);
    return false;
  };
  if (!ttf_started_) return fail(std::string("SDL_ttf could not start: ") + TTF_GetError());
  if (!std::isfinite(size) || size <= 0) {
    error_ = "the text size is not positive";
    return false;
  }
  // The upper bound is applied before rounding so that a huge size cannot overflow the int. A size
  // of 0.3 becomes 1 and 900 becomes 512.
  const int px = std::clamp(static_cast<int>(std::lround(std::min(size, 1e6))), 1, kLargestSize);
  const Look look = look_of(style);
  if (!font_of(kLatin, look.bold, px))
    return fail("no font to draw text with in " + fonts_dir_.string());
  // Called for its one-time warning; text is still drawn when shaping is absent.
  shaping();

  std::u32string all = decode_utf8(text);
  // With CR removed, CRLF counts as one line break.
  std::erase(all, U'\r');
  size_t start = 0;
  // Runs once more than there are LFs, so "a\n" gives two lines, the second blank.
  while (true) {
    const size_t lf = all.find(U'\n', start);
    lay_out(all.substr(start, lf == std::u32string::npos ? std::u32string::npos : lf - start), px,
            look, max_width);
    if (lf == std::u32string::npos) break;
    start = lf + 1;
  }
  return compose(look, px);
}

// The buffer needs at least width() * height() * 4 bytes; anything beyond that is left untouched.
// The pixels are kept, so it can be called again.
bool TtfTextRenderer::render(std::span<uint8_t> rgba) {
  if (pixels_.empty() || rgba.size() < pixels_.size()) return false;
  std::copy(pixels_.begin(), pixels_.end(), rgba.begin());
  return true;
}

std::vector<std::vector<TtfTextRenderer::RunInfo>> TtfTextRenderer::layout() const {
  std::vector<std::vector<RunInfo>> out;
  for (const Line& line : lines_) {
    std::vector<RunInfo>& runs = out.emplace_back();
    const int line_x = line_offset(line);
    for (const Piece& p : line.pieces)
      runs.push_back({p.utf8, p.file, p.rtl, line_x + p.x, p.width});
  }
  return out;
}

// An odd pixel left over goes to the right: a line of 60 in a picture of 101 starts at 20.
int TtfTextRenderer::line_offset(const Line& line) const { return (width_ - line.width) / 2; }

// Takes effect at the next prepare(). Fonts already open can stay, since the cache is keyed by
// file name. A rejected name clears both fields, which takes font_of() back to Noto Sans.
void TtfTextRenderer::set_font_family(const std::string& family) {
  // Only a plain family name picks a file: never a path.
  const bool plain = !family.empty() && family.find_first_of("/\\.") == std::string::npos;
  latin_regular_ = plain ? family + "-Regular.ttf" : "";
  latin_bold_ = plain ? family + "-Bold.ttf" : "";
}

}  // namespace hp
