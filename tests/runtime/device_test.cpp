/*
 * Drives Device through a frame counter that the test owns and changes between calls. With the
 * simulated clock, time and seeds follow from that counter and the start time, so results are
 * exact; the real clock is only held to loose bounds. Toasts, messages and links go both to the
 * trace file and to the system object, and the tests compare the two records. Either receiver may
 * be null.
 */
#include "runtime/device.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "runtime/platform.h"
#include "runtime/trace.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

using testing_support::ScratchDir;

// One list takes the calls of every kind, so a comparison checks their order as well as their
// text.
class RecordingSystem : public SystemIO {
 public:
  void show_toast(const std::string& text) override { calls.push_back("toast " + text); }
  void show_message(const std::string& text) override { calls.push_back("message " + text); }
  void open_link(const std::string& url) override { calls.push_back("url " + url); }
  void set_power_saving(bool on) override { calls.push_back(on ? "saving on" : "saving off"); }
  std::vector<std::string> calls;
};

Device::Config simulated(CivilTime start = {}) {
  Device::Config c;
  c.simulated_clock = true;
  c.clock_start = start;
  return c;
}

TEST(Device, SimulatedClockAdvancesAThirtiethOfASecondAFrame) {
  // Device keeps the pointer, so assigning to this variable is what moves the clock. The value -1
  // stands for the time before the first frame and reads as 0 ms, the same as frame 0.
  int64_t frame = -1;
  Device device(simulated(), nullptr, nullptr, &frame);
  const double start = datetime_from_civil(CivilTime{});
  EXPECT_EQ(device.ms_since_start(), 0);  // before the first frame
  EXPECT_DOUBLE_EQ(device.datetime_now(), start);
  frame = 0;
  EXPECT_EQ(device.ms_since_start(), 0);
  frame = 3;
  // 3 frames at 30 a second are 3 * 1000 / 30 = 100 ms.
  EXPECT_DOUBLE_EQ(device.ms_since_start(), 100);
  frame = 30 * 60 * 60;  // one hour
  EXPECT_DOUBLE_EQ(device.ms_since_start(), 3600000);
  // 108000 frames are 3600 seconds, which takes the default start of 09:00 to 10:00 on the same
  // day.
  const CivilTime later = civil_from_datetime(device.datetime_now());
  EXPECT_EQ(later.hour, 10);
  EXPECT_EQ(later.minute, 0);
  EXPECT_EQ(later.day, 1);
}

TEST(Device, SimulatedClockSeedsDependOnlyOnTheClock) {
  int64_t frame = 10;
  // Both devices share one counter and one start time, so equal seeds show that nothing of the
  // instance itself goes into them.
  Device a(simulated(), nullptr, nullptr, &frame), b(simulated(), nullptr, nullptr, &frame);
  EXPECT_EQ(a.clock_seed(), b.clock_seed());
  const uint64_t at_ten = a.clock_seed();
  frame = 11;
  EXPECT_NE(a.clock_seed(), at_ten);  // two reseeds a frame apart draw differently
  // The frame stays at 11 here, so the start date alone must make the seeds differ.
  CivilTime other;
  other.day = 2;
  Device c(simulated(other), nullptr, nullptr, &frame);
  EXPECT_NE(c.clock_seed(), a.clock_seed());
}

TEST(Device, RealClockRunsForward) {
  int64_t frame = 0;
  Device device(Device::Config{}, nullptr, nullptr, &frame);
  const double ms = device.ms_since_start();
  EXPECT_GE(ms, 0);
  // Equality is allowed, since two reads in a row may give the same time.
  EXPECT_GE(device.ms_since_start(), ms);
  const double now = datetime_from_civil(civil_now_local());
  EXPECT_NEAR(device.datetime_now(), now, 1.0 / 24 / 60);  // within a minute
}

TEST(Device, ToastMessageAndLinkAreTracedThenShown) {
  ScratchDir scratch;
  const auto file = scratch.path() / "trace.jsonl";
  Trace trace;
  std::string error;
  ASSERT_TRUE(trace.open(file, error)) << error;
  RecordingSystem system;
  // The number is read when a call is made: the first two lines carry 7 and the link carries 8.
  int64_t frame = 7;
  Device device(simulated(), &system, &trace, &frame);
  device.toast("Saved");
  device.message("Ask a grown-up");
  frame = 8;
  device.open_link("mailto:hello@example.com");
  // Power saving reaches the system but leaves no trace line, which is why four calls are expected
  // below against three lines.
  device.set_power_saving(false);
  EXPECT_FALSE(device.power_saving());
  EXPECT_FALSE(device.ending());
  device.end_application();
  EXPECT_TRUE(device.ending());

  // The trace is still open here, so its lines must reach the file without waiting for it to
  // close.
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  const std::vector<std::string> expected_lines = {
      R"({"frame":7,"type":"toast","text":"Saved"})",
      R"({"frame":7,"type":"message","text":"Ask a grown-up"})",
      R"({"frame":8,"type":"url","url":"mailto:hello@example.com"})"};
  EXPECT_EQ(lines, expected_lines);
  const std::vector<std::string> expected_calls = {"toast Saved", "message Ask a grown-up",
                                                   "url mailto:hello@example.com", "saving off"};
  EXPECT_EQ(system.calls, expected_calls);
}

TEST(Device, WorksWithoutSystemOrTrace) {
  int64_t frame = 0;
  Device device(simulated(), nullptr, nullptr, &frame);
  device.toast("nobody sees this");
  device.open_link("https://example.com");
  // With no system to pass the setting to, the device must still remember it for power_saving().
  device.set_power_saving(true);
  EXPECT_TRUE(device.power_saving());
}

TEST(Device, PlatformNames) {
  for (const PlatformType p : {PlatformType::Desktop, PlatformType::Android, PlatformType::Ios}) {
    PlatformType back{};
    ASSERT_TRUE(platform_from_name(platform_name(p), back)) << platform_name(p);
    EXPECT_EQ(back, p);
  }
  EXPECT_STREQ(platform_name(PlatformType::Ios), "ios");
  PlatformType out{};
  // A name outside the list is reported by the return value, so callers must check it before using
  // the output.
  EXPECT_FALSE(platform_from_name("windows", out));
}

}  // namespace
}  // namespace hp
