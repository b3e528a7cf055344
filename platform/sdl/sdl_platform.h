#pragma once
// The window backend: a resizable landscape window with an accelerated SDL_Renderer (the
// software renderer when there is none), the mouse and real fingers as touch points, the
// desktop keys, SDL_mixer sound (silent when there is no sound device) and in-window toasts
// and messages.
//
// The game lays out its frame at the size it last fitted (window_size()); each frame's picture
// is drawn at that size and scaled to the real window, centred with bars, so a resize keeps
// the current view until the game calls refit_window() and fits the next screen anew. The
// scaling is done here rather than with SDL_RenderSetLogicalSize, so that mouse and finger
// positions go back through exactly the same rectangle.
//
// Frames are shown whenever present() is called; wait_next_frame() paces a loop to 30 frames
// a second. A frame whose drawing is the same as the frame on show (runtime/draw_list.h) is
// not drawn again: the window keeps its picture, and a still screen costs the processor almost
// nothing. The window is drawn anew when the system asks (it was uncovered or resized), while
// a toast or message is up, and after one goes. With SDL's software renderer a frame the size
// of the window is drawn straight into the window's own pixels.
//
// Like a desktop game, the window pauses while it is away: minimised or hidden (and, when asked,
// while another window has the focus) paused() is true and every sound is held, to go on where
// it stopped on return; the loop then runs no frames (wait_while_paused()). F11 and Alt+Enter
// switch between the window and the full screen.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/sdl/late_audio_out.h"
#include "platform/sdl/window_presence.h"
#include "runtime/input.h"
#include "runtime/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace hp {

class World;
class Rasterizer;
class SdlAudioOut;
class SdlSystemIO;
class TtfTextRenderer;

struct SdlOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  std::filesystem::path data_dir;  // for its fonts/
  std::string title = "Hue Pals";
  // Which renderer draws: by default the graphics chip's when there is one, SDL's software
  // renderer otherwise; measurements may ask for either.
  enum class Renderer { Automatic, Software, Accelerated };
  Renderer renderer = Renderer::Automatic;
  // Whether the game stops while the window is away (not when a program drives it), and whether
  // losing the focus counts as away.
  bool pause_when_away = false;
  bool pause_on_focus_loss = true;
  bool mute = false;         // no sound device at all: silent playback with the same timing
  bool hide_cursor = false;  // for touch screens, where a pointer only gets in the way
};

// Where the window is, as a later run should open it again: its size in the window (not the
// full screen's) and whether it was in the full screen.
struct WindowPlace {
  int width = 1280, height = 720;
  bool fullscreen = false;
};

class SdlPlatform final : public Platform {
 public:
  // Opens the window; nullptr with a reason when there is no display or no renderer.
  static std::unique_ptr<SdlPlatform> create(const SdlOptions& options, std::string& error);
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Hands the window's touches and keys to the world's input, in room coordinates; false when
  // the window is closed.
  bool pump_events(World& world);
  // Sleeps until a thirtieth of a second after the previous frame (no catching up when late).
  void wait_next_frame();
  // True while the window is away and the game should run no frames.
  bool paused() const { return pause_applied_; }
  // Sleeps until something happens to the window (or a quarter of a second has passed).
  void wait_while_paused();
  // Brings the window back from the task bar and in front of the others.
  void raise();
  void toggle_fullscreen();
  WindowPlace place() const;
  // Whether sound is held at the moment, by the game or by the window (false when silent).
  bool sound_held() const;
  // Why there is no sound, when audio_out() is silent; empty otherwise.
  const std::string& audio_error() const { return audio_error_; }
  // How many frames were drawn: present() skips those that would show the picture on show.
  uint64_t frames_drawn() const { return frames_drawn_; }
  // The renderer's name ("opengl", "software", ...), for the log.
  const char* renderer_name() const;

  const char* name() const override { return "sdl"; }
  void window_size(int& w, int& h) const override;
  void refit_window() override;

  std::optional<LoadedTexture> load_image(const std::filesystem::path& file) override;
  TextureId create_texture(int w, int h, std::span<const uint8_t> rgba) override;
  TextureId create_target(int w, int h) override;
  TextureId capture_screen() override;
  void texture_size(TextureId t, int& w, int& h) const override;
  void free_texture(TextureId t) override;

  void present(const FrameDraw& frame) override;
  bool save_screenshot(const std::filesystem::path& file, std::string& error) override;

  AudioOut& audio_out() override { return audio_; }
  SystemIO& system() override;
  TextRenderer* text_renderer() override;

 private:
  // Who holds a touch point, and whether the game saw it go down (a message box takes the
  // touches that start while it is open).
  struct Holder {
    enum class Kind : uint8_t { None, Mouse, Finger } kind = Kind::None;
    int64_t finger = 0;
    bool to_game = false;
  };

  SdlPlatform() = default;
  bool open(const SdlOptions& options, std::string& error);
  void ensure_picture(int w, int h);
  void open_audio();
  // Whether the window already shows what `frame` would draw.
  bool showing_already(const FrameDraw& frame, int out_w, int out_h) const;
  static int watch_window(void* self, SDL_Event* event);
  // Window coordinates (as SDL reports the mouse) -> the picture's pixels.
  void to_picture(double wx, double wy, double& px, double& py) const;
  int holder_of(Holder::Kind kind, int64_t finger) const;
  void touch_down(World& world, Holder::Kind kind, int64_t finger, double wx, double wy);
  void touch_move(World& world, int point, double wx, double wy);
  void touch_up(World& world, int point, double wx, double wy);
  bool key(World& world, int sym, bool down);
  void window_event(int event);
  bool fullscreen() const;
  void follow_pause();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Rasterizer> rasterizer_;
  std::unique_ptr<SdlSystemIO> system_;
  std::unique_ptr<TtfTextRenderer> text_;
  LateAudioOut audio_;            // opened once the first frame is shown
  bool mute_ = false;             // --mute: no sound device at all
  SdlAudioOut* mixer_ = nullptr;  // the device behind audio_, when there is one
  std::string audio_error_;
  bool sdl_started_ = false;

  int fit_w_ = 1280, fit_h_ = 720;  // the size the game lays out
  SDL_Texture* picture_ = nullptr;  // the window's picture of the last frame
  int picture_w_ = 0, picture_h_ = 0;
  bool shown_ = false;
  bool software_ = false;  // SDL's software renderer draws
  bool direct_ = false;    // the last frame was drawn straight into the window
  uint64_t frames_drawn_ = 0;
  // What the window shows: the last frame drawn, the output size it was drawn for, and whether
  // a toast or message was drawn over it.
  FrameDraw on_show_;
  int on_show_w_ = 0, on_show_h_ = 0;
  bool overlay_on_show_ = false;
  std::atomic<bool> repaint_{true};  // the system asked for the window to be drawn again

  std::array<Holder, kTouchPoints> holders_{};
  bool back_taken_ = false;  // the back key closed a message; its release is not the game's
  uint64_t next_frame_ = 0;

  WindowPresence presence_;
  bool pause_applied_ = false;
  int windowed_w_ = 1280, windowed_h_ = 720;  // the window's size before the full screen
  uint64_t left_fullscreen_at_ = 0;           // SDL ticks
};

}  // namespace hp
