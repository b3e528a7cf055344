#pragma once
// The backend for tests and scripts: no window and no sound device. Frames run as fast as the
// CPU allows, so presenting a frame only keeps a copy of its draw list; pixels are made by
// SDL's software renderer on an offscreen surface of the window's size, and only when they are
// asked for (a capture draws the kept frame's screen layer, a screenshot the whole frame).
// A frame that draws into offscreen targets has those draws made at once, because targets keep
// their contents from frame to frame; the rest of it still waits until it is asked for, unless
// the two cannot be told apart (then the whole frame is drawn at once).
// No SDL subsystem is needed, so it works without a display and whatever SDL_VIDEODRIVER says.
// Text is made by the same SDL_ttf renderer as the window's, from the data directory's fonts;
// without a data directory there is no text renderer.
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/headless/null_system_io.h"
#include "platform/headless/silent_audio_out.h"
#include "runtime/platform.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace hp {

class Rasterizer;
class TtfTextRenderer;

class HeadlessPlatform final : public Platform {
 public:
  explicit HeadlessPlatform(int window_w = 1280, int window_h = 720,
                            const std::filesystem::path& data_dir = {});
  ~HeadlessPlatform() override;
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  // False when the software renderer could not be made; nothing is drawn then.
  bool ready() const { return rasterizer_ != nullptr; }

  const char* name() const override { return "headless"; }
  void window_size(int& w, int& h) const override;
  void refit_window() override;
  // The window is made `w` x `h`, as a person dragging its corner would: the game goes on
  // laying out at the old size until it fits its next screen (refit_window), and pictures are
  // then drawn and saved at the new one.
  void resize_window(int w, int h);

  std::optional<LoadedTexture> load_image(const std::filesystem::path& file) override;
  TextureId create_texture(int w, int h, std::span<const uint8_t> rgba) override;
  TextureId create_target(int w, int h) override;
  TextureId capture_screen() override;
  void texture_size(TextureId t, int& w, int& h) const override;
  void free_texture(TextureId t) override;

  void present(const FrameDraw& frame) override;
  bool save_screenshot(const std::filesystem::path& file, std::string& error) override;

  AudioOut& audio_out() override { return audio_; }
  SystemIO& system() override { return system_; }
  TextRenderer* text_renderer() override;

 private:
  bool frame_pending() const { return shown_ && !(screen_done_ && window_done_); }
  void realise_screen();
  void realise_window();
  void release_deferred();
  // Where the window picture is drawn: the surface itself while the game lays out at its
  // size, else a picture of the layout's size (after a resize and a refit).
  SDL_Texture* window_output();

  int width_, height_;          // the size the game lays out at
  int real_w_, real_h_;         // the window's size, which a resize changes at once
  SDL_Texture* picture_ = nullptr;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Rasterizer> rasterizer_;

  FrameDraw kept_;
  bool shown_ = false;
  bool screen_done_ = false, window_done_ = false;
  bool targets_done_ = false;  // the kept frame's offscreen draws are made already
  // Textures freed while the kept frame, which may draw them, is not drawn yet.
  std::vector<TextureId> deferred_free_;

  SilentAudioOut audio_;
  NullSystemIO system_;
  std::unique_ptr<TtfTextRenderer> text_;
};

}  // namespace hp
