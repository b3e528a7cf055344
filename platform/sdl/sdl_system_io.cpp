/*
 * Draws toasts and message boxes over the finished frame through an SDL renderer, and hands links
 * and the screen saver setting to the system. Toasts and messages wait in two queues; draw() shows
 * the front of each, one message box and one toast at a time. Each piece of text is kept as a
 * texture and rendered again only when its words, size or wrap change, with one font object
 * resized for all. Drawing a message also records where its button lies, so draw() must run before
 * a press can hit it.
 */
#include "platform/sdl/sdl_system_io.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <numbers>

extern char** environ;

namespace hp {
namespace {

constexpr uint64_t kToastMs = 2500;
// Both fades lie within kToastMs, so a toast is at full strength from 150 ms to 2250 ms.
constexpr uint64_t kFadeInMs = 150, kFadeOutMs = 250;
constexpr size_t kMaxWaitingToasts = 4;
constexpr int kCornerSteps = 8;
const char* const kOpener = "xdg-open";

// Text follows the window height within limits: 720 gives 27, 1080 gives 41, and anything under
// 364 stays at 14.
int text_size(int window_h) {
  return std::clamp(window_h / 26, 14, 48);
}

// The first code point that sets a direction decides it: Hebrew and Arabic run right to left.
const char* rtl_script(const std::string& text) {
  // Digits, spaces and punctuation decide nothing and are passed over. The length tests below keep
  // a sequence cut off at the end from being read past the string.
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    uint32_t cp = c;
    int len = 1;
    if (c >= 0xF0 && i + 3 < text.size()) {
      cp = ((c & 0x07u) << 18) | ((text[i + 1] & 0x3Fu) << 12) | ((text[i + 2] & 0x3Fu) << 6) |
           (text[i + 3] & 0x3Fu);
      len = 4;
    } else if (c >= 0xE0 && i + 2 < text.size()) {
      cp = ((c & 0x0Fu) << 12) | ((text[i + 1] & 0x3Fu) << 6) | (text[i + 2] & 0x3Fu);
      len = 3;
    } else if (c >= 0xC0 && i + 1 < text.size()) {
      // Bytes D7 90 give (0x17 << 6) | 0x10 = 0x5D0, a Hebrew letter.
      cp = ((c & 0x1Fu) << 6) | (text[i + 1] & 0x3Fu);
      len = 2;
    }
    i += len;
    if (cp >= 0x0590 && cp <= 0x05FF) return "Hebr";
    if ((cp >= 0x0600 && cp <= 0x08FF) || (cp >= 0xFB50 && cp <= 0xFEFF)) return "Arab";
    if ((cp >= 'A' && cp <= 'Z') || (cp >= 'a' && cp <= 'z') || (cp >= 0xC0 && cp < 0x0590))
      return nullptr;
  }
  return nullptr;
}

// Measures each line by itself, since a newline breaks the text anyway. Empty lines and lines that
// SDL_ttf cannot measure count as zero.
int widest_line(TTF_Font* f, const std::string& text) {
  int widest = 0;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    int w = 0, h = 0;
    if (end > start && TTF_SizeUTF8(f, text.substr(start, end - start).c_str(), &w, &h) == 0)
      widest = std::max(widest, w);
    start = end + 1;
  }
  return widest;
}

// Only s is lowered, so the prefix must be given in lower case.
bool starts_with_nocase(const std::string& s, const char* prefix) {
  for (size_t i = 0; prefix[i]; ++i)
    if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

// The renderer is borrowed: it is not destroyed here and must outlive this object, whose textures
// belong to it.
SdlSystemIO::SdlSystemIO(SDL_Renderer* renderer, std::filesystem::path font_file)
    : renderer_(renderer), font_file_(std::move(font_file)) {
  ttf_ok_ = TTF_Init() == 0;
}

SdlSystemIO::~SdlSystemIO() {
  release(toast_text_);
  release(message_text_);
  release(ok_text_);
  // The font has to be closed while SDL_ttf is still running, and TTF_Quit only balances a
  // TTF_Init that succeeded.
  if (font_) TTF_CloseFont(font_);
  if (ttf_ok_) TTF_Quit();
}

void SdlSystemIO::show_toast(const std::string& text) {
  // A burst of toasts keeps the one showing and the latest few.
  if (toasts_.size() > kMaxWaitingToasts) toasts_.erase(toasts_.begin() + 1);
  toasts_.push_back(text);
}

// Unlike toasts, messages are never dropped: each waits its turn until the one before it is
// closed.
void SdlSystemIO::show_message(const std::string& text) {
  messages_.push_back(text);
}

// Takes web and mail addresses only, in any letter case, without control characters. The required
// scheme also means the opener's argument cannot begin with a dash and be read as an option.
bool SdlSystemIO::is_openable(const std::string& url) {
  if (!starts_with_nocase(url, "https://") && !starts_with_nocase(url, "http://") &&
      !starts_with_nocase(url, "mailto:"))
    return false;
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  });
}

// Starts the opener directly, without a shell, so characters such as & or ; in the address stay
// part of one argument. If the start fails, nothing is recorded or reported.
void SdlSystemIO::open_link(const std::string& url) {
  reap_children();
  if (!is_openable(url)) return;
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none;
  sigemptyset(&none);
  // A child inherits the caller's blocked signals; the empty mask lets the opener receive them
  // normally.
  posix_spawnattr_setsigmask(&attr, &none);
  short flags = POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;  // the opener outlives the game and its terminal
#endif
  posix_spawnattr_setflags(&attr, flags);
  // argv wants writable characters, hence the copies, which must live until the spawn call
  // returns.
  std::string program = kOpener, argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, kOpener, &files, &attr, argv, environ) == 0) children_.push_back(pid);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&files);
}

// Collects finished openers without waiting. waitpid gives 0 for one still running, which stays
// listed; ECHILD means there is no such child left to collect.
void SdlSystemIO::reap_children() {
  std::erase_if(children_, [](pid_t pid) {
    const pid_t r = waitpid(pid, nullptr, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

void SdlSystemIO::set_power_saving(bool on) {
  if (on)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

// Opens the font on first use and resizes it afterwards. If a resize fails, font_size_ keeps the
// old value, so the next call tries again.
TTF_Font* SdlSystemIO::font(int size) {
  if (!ttf_ok_ || font_missing_) return nullptr;
  if (!font_) {
    font_ = TTF_OpenFont(font_file_.string().c_str(), size);
    if (!font_) {
      font_missing_ = true;  // asked once; the panels go without text
      return nullptr;
    }
    font_size_ = size;
    TTF_SetFontWrappedAlign(font_, TTF_WRAPPED_ALIGN_CENTER);
  }
  if (font_size_ != size && TTF_SetFontSize(font_, size) == 0) font_size_ = size;
  return font_;
}

void SdlSystemIO::release(Text& t) {
  if (t.texture) SDL_DestroyTexture(t.texture);
  t = Text{};
}

// Returns true when t holds a texture for exactly this text, size and wrap. After a failure there
// is no texture, so the next call tries afresh, and callers must size their panel without it.
bool SdlSystemIO::prepare(Text& t, const std::string& text, int size, int wrap) {
  if (t.texture && t.text == text && t.size == size && t.wrap == wrap) return true;
  release(t);
  t.text = text;
  t.size = size;
  t.wrap = wrap;
  TTF_Font* f = font(size);
  if (!f || text.empty()) return false;
  const char* script = rtl_script(text);
  // Direction and script stay set on the shared font, so both are set for every text; otherwise a
  // right-to-left toast would affect the next message.
  TTF_SetFontDirection(f, script ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(f, script ? script : "Zyyy");
  // SDL_ttf makes a wrapped picture as wide as the wrap: wrap only text that needs it, so a
  // short text gets a snug panel.
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  widest_line(f, text) > wrap ? wrap : 0);
  if (!s) return false;
  // The texture has its own copy of the pixels, so the surface is freed once its size is read,
  // even if making the texture failed.
  t.texture = SDL_CreateTextureFromSurface(renderer_, s);
  t.w = s->w;
  t.h = s->h;
  SDL_FreeSurface(s);
  if (t.texture) SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
  return t.texture != nullptr;
}

void SdlSystemIO::blit_text(const Text& t, float x, float y, uint8_t alpha) {
  if (!t.texture) return;
  SDL_SetTextureAlphaMod(t.texture, alpha);
  // Whole-pixel positions keep the glyphs from being blurred by resampling.
  const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(t.w),
                      static_cast<float>(t.h)};
  SDL_RenderCopyF(renderer_, t.texture, nullptr, &dst);
}

// Fills the shape as a fan of triangles from its centre to the rim, which works because the
// outline is convex. The radius is held to half the shorter side, where the ends become half
// circles.
void SdlSystemIO::fill_rounded(const Rect& r, float radius, uint8_t red, uint8_t green,
                               uint8_t blue, uint8_t alpha) {
  radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) / 2);
  const SDL_Color c{red, green, blue, alpha};
  const float cx[4] = {r.x + r.w - radius, r.x + radius, r.x + radius, r.x + r.w - radius};
  const float cy[4] = {r.y + radius, r.y + radius, r.y + r.h - radius, r.y + r.h - radius};
  std::vector<SDL_FPoint> rim;
  for (int corner = 0; corner < 4; ++corner)
    for (int i = 0; i <= kCornerSteps; ++i) {
      // Corners in turn, counterclockwise on screen, starting at the top right.
      const double a = (corner + static_cast<double>(i) / kCornerSteps) * std::numbers::pi / 2;
      // Sine is subtracted because y grows downwards: corner 0 runs from the right edge (i = 0) to
      // the top edge (i = 8). The order of cx and cy must match these quarter turns.
      rim.push_back(SDL_FPoint{cx[corner] + radius * static_cast<float>(std::cos(a)),
                               cy[corner] - radius * static_cast<float>(std::sin(a))});
    }
  const SDL_FPoint centre{r.x + r.w / 2, r.y + r.h / 2};
  std::vector<SDL_Vertex> tris;
  for (size_t i = 0; i < rim.size(); ++i) {
    const SDL_FPoint& a = rim[i];
    // The last point joins the first, closing the rim: 4 corners of 9 points make 36 triangles.
    // The straight sides come from joining one corner's end to the next one's start.
    const SDL_FPoint& b = rim[(i + 1) % rim.size()];
    for (const SDL_FPoint& p : {centre, a, b}) tris.push_back(SDL_Vertex{p, c, SDL_FPoint{0, 0}});
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, nullptr, tris.data(), static_cast<int>(tris.size()), nullptr, 0);
}

void SdlSystemIO::draw(int w, int h) {
  // A toast shows above a message, as on a phone.
  if (!messages_.empty()) draw_message(w, h);
  if (!toasts_.empty()) draw_toast(w, h, SDL_GetTicks64());
}

void SdlSystemIO::draw_toast(int w, int h, uint64_t now) {
  // The clock starts when a toast is first drawn, not when it is queued, so a waiting toast gets
  // its full time. Zero means not started.
  if (toast_start_ == 0) toast_start_ = now;
  const uint64_t shown = now - toast_start_;
  if (shown >= kToastMs) {
    toasts_.pop_front();
    toast_start_ = 0;
    release(toast_text_);
    return;
  }
  // The smallest term wins: 75 ms after the start gives 0.5, and so does 125 ms before the end.
  const double fade = std::min({1.0, static_cast<double>(shown) / kFadeInMs,
                                static_cast<double>(kToastMs - shown) / kFadeOutMs});
  const int size = text_size(h);
  const int wrap = w * 7 / 10;
  const std::string& text = toasts_.front();
  float tw = 0, th = 0;
  if (prepare(toast_text_, text, size, wrap)) {
    tw = static_cast<float>(toast_text_.w);
    th = static_cast<float>(toast_text_.h);
  } else {
    // Without a rendered text the panel is still drawn, its width guessed at half the size per
    // byte: 10 bytes at size 27 give 135 pixels.
    tw = std::min(static_cast<float>(wrap), static_cast<float>(text.size()) * size * 0.5f);
    th = size * 1.2f;
  }
  const float pad = size * 0.8f;
  Rect panel{0, 0, tw + 2 * pad, th + 1.5f * pad};
  panel.x = (static_cast<float>(w) - panel.w) / 2;
  panel.y = static_cast<float>(h) * 0.93f - panel.h;
  fill_rounded(panel, std::min(panel.h / 2, static_cast<float>(size)), 32, 32, 38,
               static_cast<uint8_t>(225 * fade));
  blit_text(toast_text_, panel.x + pad, panel.y + 0.75f * pad, static_cast<uint8_t>(255 * fade));
}

void SdlSystemIO::draw_message(int w, int h) {
  const int size = text_size(h);
  const float pad = size * 1.0f;
  // The padding comes out of the 60 percent share: at 1280 by 720 that is 768 - 54 = 714 pixels
  // for text.
  const int wrap = w * 6 / 10 - static_cast<int>(2 * pad);
  const std::string& text = messages_.front();
  float tw = 0, th = 0;
  if (prepare(message_text_, text, size, wrap)) {
    tw = static_cast<float>(message_text_.w);
    th = static_cast<float>(message_text_.h);
  } else {
    tw = std::min(static_cast<float>(wrap), static_cast<float>(text.size()) * size * 0.5f);
    th = size * 1.2f;
  }
  prepare(ok_text_, "OK", size, 0);
  const float button_w = std::max(size * 4.0f, static_cast<float>(ok_text_.w) + 2 * pad);
  const float button_h = size * 1.9f;

  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 110);
  // A null rectangle covers the whole target, dimming the game behind the box; without blending it
  // would turn black.
  SDL_RenderFillRect(renderer_, nullptr);

  // Three pads of height: above the text, between text and button, and below the button. A short
  // text still leaves room for the button's width.
  Rect panel{0, 0, std::max(tw, button_w) + 2 * pad, th + button_h + 3 * pad};
  panel.x = (static_cast<float>(w) - panel.w) / 2;
  panel.y = (static_cast<float>(h) - panel.h) / 2;
  fill_rounded(panel, size * 0.9f, 40, 40, 48, 240);
  blit_text(message_text_, panel.x + (panel.w - tw) / 2, panel.y + pad, 255);

  // Kept for message_press and message_release, whose positions must therefore be in the same
  // coordinates as draw's w and h.
  ok_rect_ = Rect{panel.x + (panel.w - button_w) / 2, panel.y + th + 2 * pad, button_w, button_h};
  const uint8_t shade = ok_pressed_ ? 200 : 250;
  fill_rounded(ok_rect_, button_h / 2, shade, shade, shade, 255);
  if (ok_text_.texture) {
    // The text is rendered white, so this multiplies it to a dark label on the light button.
    SDL_SetTextureColorMod(ok_text_.texture, 40, 40, 48);
    blit_text(ok_text_, ok_rect_.x + (ok_rect_.w - static_cast<float>(ok_text_.w)) / 2,
              ok_rect_.y + (ok_rect_.h - static_cast<float>(ok_text_.h)) / 2, 255);
  }
}

void SdlSystemIO::message_press(double x, double y) {
  ok_pressed_ = message_open() && ok_rect_.contains(x, y);
}

// A click needs both press and release on the button; sliding off before letting go cancels it.
void SdlSystemIO::message_release(double x, double y) {
  const bool clicked = ok_pressed_ && ok_rect_.contains(x, y);
  ok_pressed_ = false;
  if (clicked) close_message();
}

void SdlSystemIO::close_message() {
  if (!messages_.empty()) messages_.pop_front();
  release(message_text_);
  // The old button's place is forgotten, so a press is not tested against it before the next
  // message is drawn.
  ok_rect_ = Rect{};
  ok_pressed_ = false;
}

}  // namespace hp
