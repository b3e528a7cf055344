#pragma once
// What only the desktop can do for the device services, in the window. Toasts and message
// boxes are drawn inside the window over the game's picture, never as modal system boxes:
// a toast is a rounded dark panel with white text at the bottom centre for about 2.5 s (toasts
// shown together wait their turn); a message is a centred panel with its text and an "OK"
// button over a dimmed picture. While a message is open it takes every new touch, as a phone's
// dialog does; a click on "OK" (or the back key) closes it, and none of that reaches the game.
// Text is drawn with SDL_ttf (shaped with HarfBuzz; right-to-left scripts run right to left);
// without the font the panels are still drawn.
//
// Links open with the desktop's opener, started directly (never through a shell) in its own
// session, with no standard input or output (in --control mode standard output carries the
// answers). Only web and mail addresses are handed over.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/types.h>

#include "runtime/platform.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace hp {

class SdlSystemIO final : public SystemIO {
 public:
  SdlSystemIO(SDL_Renderer* renderer, std::filesystem::path font_file);
  ~SdlSystemIO() override;
  SdlSystemIO(const SdlSystemIO&) = delete;
  SdlSystemIO& operator=(const SdlSystemIO&) = delete;

  void show_toast(const std::string& text) override;
  void show_message(const std::string& text) override;
  void open_link(const std::string& url) override;
  void set_power_saving(bool on) override;

  // Draws the toast and the message over the current render target, the window's picture of
  // w x h pixels.
  void draw(int w, int h);

  bool message_open() const { return !messages_.empty(); }
  // Whether draw() has anything to draw (a toast or a message).
  bool showing() const { return !messages_.empty() || !toasts_.empty(); }
  // A touch going down and coming up, in the window picture's pixels, while a message is open.
  void message_press(double x, double y);
  void message_release(double x, double y);
  void close_message();

  // Collects the openers that have finished (they are never waited for).
  void reap_children();

  static bool is_openable(const std::string& url);

 private:
  struct Text {
    std::string text;
    int size = 0, wrap = 0;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool contains(double px, double py) const {
      return w > 0 && px >= x && px <= x + w && py >= y && py <= y + h;
    }
  };

  TTF_Font* font(int size);
  // Makes `t` show `text` at `size` pixels wrapped at `wrap`; false without a font.
  bool prepare(Text& t, const std::string& text, int size, int wrap);
  void release(Text& t);
  void draw_toast(int w, int h, uint64_t now);
  void draw_message(int w, int h);
  void fill_rounded(const Rect& r, float radius, uint8_t red, uint8_t green, uint8_t blue,
                    uint8_t alpha);
  void blit_text(const Text& t, float x, float y, uint8_t alpha);

  SDL_Renderer* renderer_;
  std::filesystem::path font_file_;
  bool ttf_ok_ = false;
  TTF_Font* font_ = nullptr;
  int font_size_ = 0;
  bool font_missing_ = false;

  std::deque<std::string> toasts_;
  uint64_t toast_start_ = 0;  // when the front toast appeared; 0 before it is drawn
  Text toast_text_;

  std::deque<std::string> messages_;
  Text message_text_, ok_text_;
  Rect ok_rect_;
  bool ok_pressed_ = false;

  std::vector<pid_t> children_;
};

}  // namespace hp
