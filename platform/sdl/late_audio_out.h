#pragma once
// The window's sound output, opened after the first frame is on the screen: finding the sound
// device can take a tenth of a second (longer when there is none and SDL waits for it to fail),
// and a child should see the game at once. Until it is open, and for good when there is no
// device, it plays nothing, as the silent output does; the runtime keeps every sound's timing
// itself, so only what would have sounded before the device opened is not heard (nothing does
// in the first frame).
#include <memory>
#include <string>
#include <utility>

#include "runtime/platform.h"

namespace hp {

class LateAudioOut final : public AudioOut {
 public:
  // Takes the opened device (null: there is none, and the output stays silent).
  void open_with(std::unique_ptr<AudioOut> device) {
    device_ = std::move(device);
    opened_ = true;
  }
  bool opened() const { return opened_; }

  bool load(const std::string& asset, const std::filesystem::path& file) override {
    // Not prepared yet: the runtime asks again when it next plays the sound.
    return device_ ? device_->load(asset, file) : opened_;
  }
  void unload(const std::string& asset) override {
    if (device_) device_->unload(asset);
  }
  void start(int64_t voice, const std::string& asset, bool loop, double gain,
             int priority) override {
    if (device_) device_->start(voice, asset, loop, gain, priority);
  }
  void start_stream(int64_t voice, const std::filesystem::path& file, bool loop,
                    double gain) override {
    if (device_) device_->start_stream(voice, file, loop, gain);
  }
  void stop(int64_t voice) override {
    if (device_) device_->stop(voice);
  }
  void set_gain(int64_t voice, double gain, int fade_ms) override {
    if (device_) device_->set_gain(voice, gain, fade_ms);
  }
  void pause_all(bool paused) override {
    paused_ = paused;
    if (device_) device_->pause_all(paused);
  }
  bool audible() const override { return device_ && device_->audible(); }
  // Whether the game had paused all sound before the device opened.
  bool paused() const { return paused_; }

 private:
  std::unique_ptr<AudioOut> device_;
  bool opened_ = false;
  bool paused_ = false;
};

}  // namespace hp
