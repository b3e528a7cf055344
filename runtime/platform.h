#pragma once
// What the runtime needs from a backend (platform/sdl, platform/headless). Only backends
// include SDL; the runtime and the game see this interface.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "runtime/draw_list.h"
#include "runtime/text_renderer.h"

namespace hp {

struct LoadedTexture {
  TextureId texture = kNoTexture;
  int width = 0, height = 0;
  std::vector<uint8_t> alpha;  // width * height alpha values, row by row, for exact masks
};

// Sound output. The runtime keeps all timing itself (it counts frames); an output only makes
// the sound audible. A silent output accepts everything and plays nothing.
class AudioOut {
 public:
  virtual ~AudioOut() = default;
  // Prepares a built-in sound; false when the file cannot be decoded.
  virtual bool load(const std::string& asset, const std::filesystem::path& file) = 0;
  virtual void unload(const std::string& asset) = 0;
  // Starts a voice (id chosen by the runtime); `stream` plays a file as music/stream.
  virtual void start(int64_t voice, const std::string& asset, bool loop, double gain,
                     int priority) = 0;
  virtual void start_stream(int64_t voice, const std::filesystem::path& file, bool loop,
                            double gain) = 0;
  virtual void stop(int64_t voice) = 0;
  virtual void set_gain(int64_t voice, double gain, int fade_ms) = 0;
  virtual void pause_all(bool paused) = 0;
  // True when sound really reaches a device (false for the silent fallback).
  virtual bool audible() const = 0;
};

// Things only the operating system can do for the device services.
class SystemIO {
 public:
  virtual ~SystemIO() = default;
  virtual void show_toast(const std::string& text) = 0;
  virtual void show_message(const std::string& text) = 0;
  // Opens a web address or mail address with the desktop's opener (never through a shell).
  virtual void open_link(const std::string& url) = 0;
  virtual void set_power_saving(bool on) = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;
  virtual const char* name() const = 0;  // "sdl" or "headless"

  // The window's size as the game lays it out. A resize does not change it: the picture is
  // scaled to the real window until refit_window() is called (the next screen fits anew).
  virtual void window_size(int& w, int& h) const = 0;
  virtual void refit_window() = 0;

  virtual std::optional<LoadedTexture> load_image(const std::filesystem::path& file) = 0;
  virtual TextureId create_texture(int w, int h, std::span<const uint8_t> rgba) = 0;
  virtual TextureId create_target(int w, int h) = 0;
  // A new texture holding the screen image of the last frame shown; kNoTexture if none.
  virtual TextureId capture_screen() = 0;
  virtual void texture_size(TextureId t, int& w, int& h) const = 0;
  virtual void free_texture(TextureId t) = 0;

  // Shows a frame. The backend keeps what it needs to rasterise it again later.
  virtual void present(const FrameDraw& frame) = 0;
  // Writes the window's picture of the last frame shown as PNG; false with a reason on error.
  virtual bool save_screenshot(const std::filesystem::path& file, std::string& error) = 0;

  virtual AudioOut& audio_out() = 0;
  virtual SystemIO& system() = 0;
  // The text renderer, or null when the backend has none.
  virtual TextRenderer* text_renderer() { return nullptr; }
};

}  // namespace hp
