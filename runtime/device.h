#pragma once
// Device services: platform type, language, connectivity, the clock as the game counts it,
// display density, power saving, toasts, message boxes, links and ending the application.
// Under the headless backend the clock is simulated: it starts at a fixed local date and time
// and advances 1/30 s a frame, so everything read from it is deterministic.
#include <cstdint>
#include <functional>
#include <string>

#include "runtime/datetime.h"

namespace hp {

class SystemIO;
class Trace;

enum class PlatformType { Desktop, Android, Ios };
const char* platform_name(PlatformType p);
bool platform_from_name(const std::string& name, PlatformType& out);

class Device {
 public:
  struct Config {
    PlatformType platform = PlatformType::Desktop;
    std::string language = "en";
    bool network = true;
    bool simulated_clock = false;
    CivilTime clock_start;  // the simulated clock's start (local time)
    double density = 1.0;   // display density (pixels per density-independent pixel)
    double ios_scale = 1.0; // the iOS display scale factor
  };

  Device(Config config, SystemIO* system, Trace* trace, const int64_t* frame);

  PlatformType platform() const { return config_.platform; }
  bool is_desktop() const { return config_.platform == PlatformType::Desktop; }
  const std::string& language() const { return config_.language; }
  bool network() const { return config_.network; }
  void set_network(bool on) { config_.network = on; }
  double density() const { return config_.density; }
  double ios_scale() const { return config_.ios_scale; }

  // Milliseconds since the game started.
  double ms_since_start() const;
  // The game's date-time now (days since 30 December 1899, local time).
  double datetime_now() const;
  // Seconds of the clock, for seeding the random generator.
  uint64_t clock_seed() const;

  void set_power_saving(bool on);
  bool power_saving() const { return power_saving_; }
  void toast(const std::string& text);
  void message(const std::string& text);
  void open_link(const std::string& url);
  void end_application();
  bool ending() const { return ending_; }

 private:
  Config config_;
  SystemIO* system_;
  Trace* trace_;
  const int64_t* frame_;
  bool power_saving_ = true;
  bool ending_ = false;
  double real_start_ms_ = 0;
  double real_start_datetime_ = 0;
};

}  // namespace hp
