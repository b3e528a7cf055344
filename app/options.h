#pragma once
// The command line of huepals (the same binary serves people and programs):
//
//   huepals [--headless] [--window WxH] [--fullscreen] [--platform desktop|android|ios]
//           [--save-dir DIR] [--data-dir DIR] [--config FILE] [--seed N]
//           [--device-language CODE] [--offline] [--frames N] [--control]
//           [--trace FILE] [--screenshot FRAME:PATH]... [--dev] [--launch ROOM]
//           [--clock YYYY-MM-DDTHH:MM] [--mute] [--nocursor] [--version] [--help]
//
// A value may also be joined to its flag with "=" (--seed=7). --help and --version end the
// parsing where they stand, so `huepals --help` always helps whatever follows it. Whether
// --launch names a real room is only known once the game exists; the session checks it.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "runtime/datetime.h"
#include "runtime/device.h"

namespace hp {

// --screenshot FRAME:PATH
struct ScreenshotRequest {
  int64_t frame = 0;
  std::filesystem::path path;
};

struct Options {
  bool headless = false;
  int window_w = 1280, window_h = 720;
  bool window_given = false;  // --window was given: it wins over the size the last run left
  bool fullscreen = false;
  PlatformType platform = PlatformType::Desktop;
  std::optional<std::filesystem::path> save_dir;
  std::optional<std::filesystem::path> data_dir;
  std::optional<std::filesystem::path> config;
  // The machine's own product settings (a school's), read before --config when present.
  std::filesystem::path system_config = "/etc/huepals/config.json";
  std::optional<uint64_t> seed;
  std::string device_language = "en";
  bool device_language_given = false;  // otherwise a window takes the desktop's language
  bool offline = false;
  std::optional<int64_t> frames;
  bool control = false;
  std::optional<std::filesystem::path> trace;
  std::vector<ScreenshotRequest> screenshots;
  bool dev = false;
  std::optional<std::string> launch;
  std::optional<CivilTime> clock;
  bool mute = false;      // no sound this run; the saved sound switches stay as they are
  bool nocursor = false;  // no mouse pointer over the window (touch screens)
  bool version = false;
  bool help = false;
};

// Fills `out` from the command line (argv[0] is the program). False with a message naming the
// flag and what is wrong with it; the caller exits with status 2 then.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error);

// The usage text printed by --help.
std::string usage_text();
// "huepals <version>", printed by --version.
std::string version_text();

}  // namespace hp
