/*
 * Turns the command line into an Options value and holds the help and version texts.
 * parse_options() looks each argument up in the table from flags(); a flag either sets a switch at
 * once or hands its value to a parser, which stores the option or writes an error text. All of
 * this fills a local Options that reaches the caller only when the line as a whole is accepted.
 * usage_text() is written by hand, so a new flag needs a row in the table and an entry there.
 */
#include "app/options.h"

#include <charconv>
#include <functional>
#include <limits>
#include <string_view>

namespace hp {
namespace {

#ifdef HUEPALS_VERSION
constexpr const char* kVersion = HUEPALS_VERSION;
#else
constexpr const char* kVersion = "0.1.0";
#endif

// Far beyond any screen; keeps an offscreen surface of the window size allocatable.
constexpr int kMaxWindowSide = 16384;

// A whole number made of digits only (no sign, no spaces, nothing after it).
template <class T>
bool parse_unsigned(std::string_view text, T& out) {
  // from_chars accepts a leading minus for signed types, so the first character is tested here and
  // "-5" fails whatever T is.
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // A number too large for T gives an error code, and trailing text leaves end short of the last
  // character, so "12a" fails too.
  return ec == std::errc() && end == text.data() + text.size();
}

bool parse_window(std::string_view text, Options& o, std::string& error) {
  // Splits at the first x: "1280x720" gives 1280 and 720, while "1280x720x2" fails because "720x2"
  // is not all digits.
  const size_t x = text.find('x');
  int w = 0, h = 0;
  if (x == std::string_view::npos || !parse_unsigned(text.substr(0, x), w) ||
      !parse_unsigned(text.substr(x + 1), h) || w < 1 || h < 1) {
    error =
        "--window wants WIDTHxHEIGHT in pixels (like 1280x720), not \"" + std::string(text) + "\"";
    return false;
  }
  // The limit itself is allowed: 16384 passes and 16385 is refused.
  if (w > kMaxWindowSide || h > kMaxWindowSide) {
    error = "--window " + std::string(text) + " is larger than " + std::to_string(kMaxWindowSide) +
            " pixels a side";
    return false;
  }
  o.window_w = w;
  o.window_h = h;
  o.window_given = true;
  return true;
}

bool parse_platform(std::string_view text, Options& o, std::string& error) {
  if (platform_from_name(std::string(text), o.platform)) return true;
  error = "--platform wants desktop, android or ios, not \"" + std::string(text) + "\"";
  return false;
}

bool parse_seed(std::string_view text, Options& o, std::string& error) {
  uint64_t seed = 0;
  if (!parse_unsigned(text, seed)) {
    error = "--seed wants a whole number from 0 to " +
            std::to_string(std::numeric_limits<uint64_t>::max()) + ", not \"" + std::string(text) +
            "\"";
    return false;
  }
  o.seed = seed;
  return true;
}

bool parse_frames(std::string_view text, Options& o, std::string& error) {
  int64_t frames = 0;
  // At least 1, so that the last frame named in check_combination(), frames - 1, is never
  // negative.
  if (!parse_unsigned(text, frames) || frames < 1) {
    error = "--frames wants a number of frames of 1 or more, not \"" + std::string(text) + "\"";
    return false;
  }
  o.frames = frames;
  return true;
}

// Letters, digits, '-' and '_' (en, pt-BR, zh_Hans), as language codes are written.
bool parse_language(std::string_view text, Options& o, std::string& error) {
  // Empty text has to be refused here, because the loop below would let it through. The loop
  // spells out its ranges, so the result does not depend on the locale.
  bool good = !text.empty() && text.size() <= 35;
  for (char c : text)
    good = good && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_');
  if (!good) {
    error = "--device-language wants a language code like en or pt-BR, not \"" + std::string(text) +
            "\"";
    return false;
  }
  o.device_language = std::string(text);
  o.device_language_given = true;
  return true;
}

bool parse_screenshot(std::string_view text, Options& o, std::string& error) {
  // Only the first colon splits, so the path may hold others: "30:a:b.png" is frame 30 and path
  // "a:b.png".
  const size_t colon = text.find(':');
  ScreenshotRequest shot;
  if (colon == std::string_view::npos || !parse_unsigned(text.substr(0, colon), shot.frame) ||
      colon + 1 == text.size()) {
    error = "--screenshot wants FRAME:PATH (like 30:menu.png), not \"" + std::string(text) + "\"";
    return false;
  }
  shot.path = std::string(text.substr(colon + 1));
  // A repeated --screenshot adds another request, whereas a repeated --seed or --frames replaces
  // the earlier value.
  o.screenshots.push_back(std::move(shot));
  return true;
}

bool parse_clock_value(std::string_view text, Options& o, std::string& error) {
  // A failed parse leaves no clock in o, which does not matter because parse_options() drops the
  // whole of o on an error.
  o.clock = parse_clock(std::string(text));
  if (o.clock) return true;
  error = "--clock wants a local date and time YYYY-MM-DDTHH:MM (like 2026-06-01T09:00), not \"" +
          std::string(text) + "\"";
  return false;
}

// A path or a name: anything but empty.
bool parse_text(std::string_view flag, std::string_view text, std::string& error) {
  if (!text.empty()) return true;
  error = std::string(flag) + " wants a value, not an empty one";
  return false;
}

using ValueHandler = std::function<bool(std::string_view, Options&, std::string&)>;

// Makes the handler for an optional path member, so the path flags share one check. The path is
// stored as typed, without looking whether it exists. The handler keeps flag as a view, so the
// text behind it must outlive the table; string literals do.
ValueHandler path_into(std::optional<std::filesystem::path> Options::*member,
                       std::string_view flag) {
  return [member, flag](std::string_view text, Options& o, std::string& error) {
    if (!parse_text(flag, text, error)) return false;
    o.*member = std::filesystem::path(std::string(text));
    return true;
  };
}

// Each row fills exactly one of set and value. parse_options() tests set and otherwise calls value
// without a check, and calling an empty std::function throws.
struct Flag {
  std::string_view name;
  std::function<void(Options&)> set;  // a flag without a value
  ValueHandler value;                 // a flag with a value
};

// Built on the first call and kept until the program ends, so the pointers find_flag() returns
// stay valid.
const std::vector<Flag>& flags() {
  static const std::vector<Flag> table = {
      {"--headless", [](Options& o) { o.headless = true; }, nullptr},
      {"--window", nullptr, parse_window},
      {"--fullscreen", [](Options& o) { o.fullscreen = true; }, nullptr},
      {"--platform", nullptr, parse_platform},
      {"--save-dir", nullptr, path_into(&Options::save_dir, "--save-dir")},
      {"--data-dir", nullptr, path_into(&Options::data_dir, "--data-dir")},
      {"--config", nullptr, path_into(&Options::config, "--config")},
      {"--seed", nullptr, parse_seed},
      {"--device-language", nullptr, parse_language},
      {"--offline", [](Options& o) { o.offline = true; }, nullptr},
      {"--frames", nullptr, parse_frames},
      {"--control", [](Options& o) { o.control = true; }, nullptr},
      {"--trace", nullptr, path_into(&Options::trace, "--trace")},
      {"--screenshot", nullptr, parse_screenshot},
      {"--dev", [](Options& o) { o.dev = true; }, nullptr},
      {"--launch", nullptr,
       [](std::string_view text, Options& o, std::string& error) {
         if (!parse_text("--launch", text, error)) return false;
         o.launch = std::string(text);
         return true;
       }},
      {"--clock", nullptr, parse_clock_value},
      {"--mute", [](Options& o) { o.mute = true; }, nullptr},
      {"--nocursor", [](Options& o) { o.nocursor = true; }, nullptr},
      {"--version", [](Options& o) { o.version = true; }, nullptr},
      {"--help", [](Options& o) { o.help = true; }, nullptr},
  };
  return table;
}

// Names match only in full, so "--head" is not taken for --headless; null means unknown.
const Flag* find_flag(std::string_view name) {
  for (const Flag& f : flags())
    if (f.name == name) return &f;
  return nullptr;
}

// Flags that only make sense together (or not at all together), once all are read.
bool check_combination(const Options& o, std::string& error) {
  if (o.frames && o.control) {
    error = "--frames and --control cannot be used together (under --control, step runs frames)";
    return false;
  }
  // Without a frame limit no screenshot can be ruled out beforehand.
  if (!o.frames) return true;
  for (const ScreenshotRequest& shot : o.screenshots) {
    // Frames count from 0: with --frames 30 the last one is 29, so --screenshot 30:menu.png is
    // refused.
    if (shot.frame >= *o.frames) {
      error = "--screenshot " + std::to_string(shot.frame) + ":" + shot.path.string() +
              " is never reached: --frames " + std::to_string(*o.frames) + " runs frames 0 to " +
              std::to_string(*o.frames - 1);
      return false;
    }
  }
  return true;
}

}  // namespace

// Stops at the first problem, returning false with error set and out untouched.
bool parse_options(int argc, const char* const* argv, Options& out, std::string& error) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    std::optional<std::string_view> joined;
    // "--seed=7" becomes the name "--seed" and the value "7". The first '=' splits, so later ones
    // stay in the value. "--seed=" still counts as having a value, an empty one, which the parser
    // then refuses.
    if (const size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
      joined = arg.substr(eq + 1);
      arg = arg.substr(0, eq);
    }
    const Flag* flag = find_flag(arg);
    if (!flag) {
      error = "unknown option \"" + std::string(argv[i]) + "\"";
      return false;
    }
    if (flag->set) {
      if (joined) {
        error = std::string(arg) + " takes no value";
        return false;
      }
      flag->set(o);
      // What follows --help or --version is not read, so a mistake there goes unreported; one
      // before it still fails.
      if (o.help || o.version) break;
      continue;
    }
    if (!joined && i + 1 >= argc) {
      error = std::string(arg) + " wants a value";
      return false;
    }
    // The next argument is taken as it stands, even when it begins with "--", and ++i steps over
    // it so that the loop does not read it as a flag.
    const std::string_view value = joined ? *joined : std::string_view(argv[++i]);
    if (!flag->value(value, o, error)) return false;
  }
  // Done after the loop because flags come in any order: --screenshot may stand before the
  // --frames it is checked against.
  if (!o.help && !o.version && !check_combination(o, error)) return false;
  out = std::move(o);
  return true;
}

std::string usage_text() {
  // The text starts right after the parenthesis, so no blank line comes first, and spaces and line
  // breaks print as typed.
  return R"(Usage: huepals [options]

Hue Pals, a game of colours and shapes for children aged 2 to 5.

  --headless               run without a window or sound, on a simulated clock
  --window WxH             window size in pixels (default: as the last run left it,
                           else 1280x720)
  --fullscreen             start in full screen (F11 or Alt+Enter switch while playing)
  --platform NAME          behave as on desktop, android or ios (default desktop)
  --save-dir DIR           where saved data lives (default: the per-user data directory)
  --data-dir DIR           the game's data (default: beside the program, or its share dir)
  --config FILE            a JSON object whose members replace product settings (after
                           those of /etc/huepals/config.json, when there is one)
  --seed N                 fix the random generator instead of seeding it from the clock
  --device-language CODE   the device language (default: the desktop's; en headless)
  --offline                start with the network off
  --frames N               run frames 0 to N-1, then exit
  --control                read commands on standard input, answer JSON lines on output
  --trace FILE             write one JSON line per observable act
  --screenshot FRAME:PATH  write the picture shown at the end of FRAME as PNG (repeatable)
  --dev                    turn on the desktop development aids
  --launch ROOM            go to ROOM once start-up is done
  --clock TIME             simulate the clock from TIME, YYYY-MM-DDTHH:MM local time
                           (headless default 2026-06-01T09:00)
  --mute                   no sound this run (the saved sound switches stay as they are)
  --nocursor               hide the mouse pointer over the window (touch screens)
  --version                print the version and exit
  --help                   print this help and exit

Control commands (one a line): step [N], state, touch down|move|up ID X Y,
key back|shift|ctrl|tab|home down|up, notify JSON, network on|off, screenshot PATH, quit.
)";
}

std::string version_text() {
  // Has no line break at its end, unlike the usage text; the caller adds it.
  return std::string("huepals ") + kVersion;
}

}  // namespace hp
