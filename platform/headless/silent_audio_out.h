#pragma once
// The output used where no sound reaches a device (headless runs, or a window without a sound
// device). It accepts everything and plays nothing; the runtime keeps every sound's timing
// itself, so the game behaves the same as with sound.
#include "runtime/platform.h"

namespace hp {

class SilentAudioOut final : public AudioOut {
 public:
  bool load(const std::string&, const std::filesystem::path&) override { return true; }
  void unload(const std::string&) override {}
  void start(int64_t, const std::string&, bool, double, int) override {}
  void start_stream(int64_t, const std::filesystem::path&, bool, double) override {}
  void stop(int64_t) override {}
  void set_gain(int64_t, double, int) override {}
  void pause_all(bool) override {}
  bool audible() const override { return false; }
};

}  // namespace hp
