/*
 * Gives the game its clock, seeds and platform names, and passes requests such as toasts and links
 * to the system. With the simulated clock, time is computed from the frame counter alone, so the
 * same start and frame give the same time and seed; otherwise the real clocks are read. Trace,
 * system and frame counter may each be null.
 */
#include "runtime/device.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "runtime/platform.h"
#include "runtime/trace.h"

namespace hp {
namespace {

constexpr double kFramesPerSecond = 30.0;
constexpr double kSecondsPerDay = 86400.0;
// In the order of PlatformType's values: both lookups below convert between enumerator and index
// by a cast.
constexpr const char* kPlatformNames[] = {"desktop", "android", "ios"};

// The steady clock does not jump when the system time is changed, so differences between readings
// hold.
double steady_ms() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Frames run so far; the frame counter may still read -1 before the first frame.
double frames_run(const int64_t* frame) {
  return frame ? static_cast<double>(std::max<int64_t>(0, *frame)) : 0.0;
}

void write_trace(Trace* trace, const int64_t* frame, const char* type, nlohmann::json members) {
  // The counter is written as it stands, without the clamp of frames_run, so -1 can appear before
  // the first frame.
  if (trace && trace->enabled()) trace->write(frame ? *frame : 0, type, std::move(members));
}

}  // namespace

const char* platform_name(PlatformType p) {
  const int i = static_cast<int>(p);
  return i >= 0 && i < 3 ? kPlatformNames[i] : "desktop";
}

bool platform_from_name(const std::string& name, PlatformType& out) {
  for (int i = 0; i < 3; ++i) {
    if (name == kPlatformNames[i]) {
      out = static_cast<PlatformType>(i);
      return true;
    }
  }
  // out is left untouched when no name matches.
  return false;
}

Device::Device(Config config, SystemIO* system, Trace* trace, const int64_t* frame)
    : config_(std::move(config)), system_(system), trace_(trace), frame_(frame) {
  real_start_ms_ = steady_ms();
  real_start_datetime_ = datetime_from_civil(civil_now_local());
}

double Device::ms_since_start() const {
  // 60 frames make 2000 ms, however long they really took.
  if (config_.simulated_clock) return frames_run(frame_) * 1000.0 / kFramesPerSecond;
  return steady_ms() - real_start_ms_;
}

double Device::datetime_now() const {
  if (config_.simulated_clock)
    return datetime_from_civil(config_.clock_start) +
           frames_run(frame_) / kFramesPerSecond / kSecondsPerDay;
  return datetime_from_civil(civil_now_local());
}

uint64_t Device::clock_seed() const {
  if (config_.simulated_clock) {
    // The simulated second alone would give two reseeds in one second the same draws.
    const auto seconds = static_cast<uint64_t>(std::llround(datetime_now() * kSecondsPerDay));
    // The frame count sits in the low 16 bits under the seconds; from frame 65536 on it also mixes
    // into them.
    return (seconds << 16) ^ static_cast<uint64_t>(frames_run(frame_));
  }
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto seconds =
      static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(now).count());
  const auto ticks =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return (seconds << 20) ^ ticks;
}

void Device::set_power_saving(bool on) {
  power_saving_ = on;
  if (system_) system_->set_power_saving(on);
}

void Device::toast(const std::string& text) {
  // Traced before the system is asked, and also when there is none.
  write_trace(trace_, frame_, "toast", {{"text", text}});
  if (system_) system_->show_toast(text);
}

void Device::message(const std::string& text) {
  write_trace(trace_, frame_, "message", {{"text", text}});
  if (system_) system_->show_message(text);
}

void Device::open_link(const std::string& url) {
  write_trace(trace_, frame_, "url", {{"url", url}});
  if (system_) system_->open_link(url);
}

void Device::end_application() {
  // Only sets the flag; nothing is shut down here.
  ending_ = true;
}

}  // namespace hp
