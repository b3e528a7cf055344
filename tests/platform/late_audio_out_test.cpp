// The window's sound output opens after the first frame: before that it plays nothing and
// tells the runtime to prepare sounds again later; after, everything reaches the device.
#include "platform/sdl/late_audio_out.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hp {
namespace {

// Stands in for the opened device and turns each call into a line of text, so one list shows both
// what arrived and in which order. Unnamed parameters are left out of the text, so a wrong loop
// flag, volume or fade time would go unnoticed here.
class RecordingOut final : public AudioOut {
 public:
  explicit RecordingOut(std::vector<std::string>* calls) : calls_(calls) {}
  bool load(const std::string& asset, const std::filesystem::path&) override {
    calls_->push_back("load " + asset);
    return true;
  }
  void unload(const std::string& asset) override { calls_->push_back("unload " + asset); }
  void start(int64_t voice, const std::string& asset, bool, double, int) override {
    calls_->push_back("start " + std::to_string(voice) + " " + asset);
  }
  void start_stream(int64_t voice, const std::filesystem::path& file, bool, double) override {
    calls_->push_back("stream " + std::to_string(voice) + " " + file.string());
  }
  void stop(int64_t voice) override { calls_->push_back("stop " + std::to_string(voice)); }
  void set_gain(int64_t voice, double, int) override {
    calls_->push_back("gain " + std::to_string(voice));
  }
  void pause_all(bool paused) override { calls_->push_back(paused ? "pause" : "resume"); }
  bool audible() const override { return true; }

 private:
  // Borrowed from the test, which still reads the list after handing the recorder over; it must be
  // alive whenever a recording method runs.
  std::vector<std::string>* calls_;
};

TEST(LateAudioOut, BeforeTheDeviceOpensNothingPlaysAndSoundsArePreparedLater) {
  LateAudioOut out;
  EXPECT_FALSE(out.load("fx_button", "fx_button.ogg")) << "asked again once the device is open";
  out.start(1, "fx_button", false, 1, 0);
  out.pause_all(true);
  EXPECT_FALSE(out.audible());
  // The pause is remembered even though there is no device to pass it to.
  EXPECT_TRUE(out.paused());

  std::vector<std::string> calls;
  out.open_with(std::make_unique<RecordingOut>(&calls));
  // Neither voice 1 nor the earlier pause may reach the device on opening.
  EXPECT_TRUE(calls.empty()) << "nothing is replayed";
  EXPECT_TRUE(out.audible());
  EXPECT_TRUE(out.load("fx_button", "fx_button.ogg"));
  out.start(2, "fx_button", true, 0.5, 3);
  out.start_stream(3, "en/red.ogg", false, 1);
  out.set_gain(2, 0, 300);
  out.stop(3);
  out.pause_all(false);
  out.unload("fx_button");
  // Comparing the whole list also catches extra, missing or reordered calls. Voice 1 must not
  // appear in it.
  EXPECT_EQ(calls, (std::vector<std::string>{"load fx_button", "start 2 fx_button",
                                             "stream 3 en/red.ogg", "gain 2", "stop 3", "resume",
                                             "unload fx_button"}));
}

TEST(LateAudioOut, WithoutADeviceItStaysSilentAndTakesEverySound) {
  LateAudioOut out;
  // A null output still counts as opened. Load then returns true, unlike before opening, where
  // false asks for another try; here there is no later device to wait for.
  out.open_with(nullptr);
  EXPECT_TRUE(out.opened());
  EXPECT_TRUE(out.load("fx_button", "fx_button.ogg")) << "a silent output takes every sound";
  out.start(1, "fx_button", false, 1, 0);
  EXPECT_FALSE(out.audible());
}

}  // namespace
}  // namespace hp
