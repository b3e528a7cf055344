// The command line, its words cut from the input at NUL bytes (as a program receives them) after
// the program's name. A refused line says why and leaves the options alone; an accepted one
// holds only values the game can run with.
#include <cctype>
#include <string>
#include <vector>

#include "app/options.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/fuzz_targets.h"

namespace hp::fuzz {
namespace {

// The limit passed to split(). The last word keeps whatever is left, NUL bytes included, but the
// parser sees it only up to its first NUL because it receives C strings.
constexpr size_t kMaxWords = 64;

bool language_code(const std::string& code) {
  // The length is checked in bytes, and an empty code is refused before the loop, which would
  // otherwise accept it.
  if (code.empty() || code.size() > 35) return false;
  for (const char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  return true;
}

// Inside the test program expect() returns after a failure, so one bad line can report several
// broken rules.
void expect_runnable(const Options& o, const std::string& line) {
  expect(o.window_w >= 1 && o.window_h >= 1 && o.window_w <= 16384 && o.window_h <= 16384,
         "a window of " + std::to_string(o.window_w) + "x" + std::to_string(o.window_h) + " from " +
             line);
  expect(language_code(o.device_language),
         "the language \"" + o.device_language + "\" from " + line);
  // An option that was not given is fine; one that was given must not be empty.
  for (const auto& p : {o.save_dir, o.data_dir, o.config, o.trace})
    expect(!p || !p->empty(), "an empty path from " + line);
  expect(!o.launch || !o.launch->empty(), "an empty --launch from " + line);
  // Only the ranges are checked here, so day 31 passes in any month. The clock_text target checks
  // the calendar.
  if (o.clock)
    expect(o.clock->month >= 1 && o.clock->month <= 12 && o.clock->day >= 1 && o.clock->day <= 31 &&
               o.clock->hour >= 0 && o.clock->hour <= 23 && o.clock->minute >= 0 &&
               o.clock->minute <= 59,
           "an impossible --clock from " + line);
  for (const ScreenshotRequest& shot : o.screenshots)
    expect(shot.frame >= 0 && !shot.path.empty(),
           "a screenshot without a frame or path from " + line);
  // The rules on combining options below do not apply to a line that asks for help or the version,
  // so this return has to come before them.
  if (o.help || o.version) return;
  expect(!(o.frames && o.control), "--frames with --control from " + line);
  if (!o.frames) return;
  expect(*o.frames >= 1, "--frames below 1 from " + line);
  // Frames count from 0: with --frames 3 the last is frame 2, so a screenshot at frame 3 would
  // never be taken.
  for (const ScreenshotRequest& shot : o.screenshots)
    expect(shot.frame < *o.frames, "a screenshot after the last frame from " + line);
}

}  // namespace

int command_line(const uint8_t* data, size_t size) {
  std::vector<std::string> words = {"huepals"};
  // Splitting empty text gives one empty piece, which would become an empty argument. The check
  // keeps empty input as a command line with no arguments.
  if (size > 0)
    for (std::string& w : split(as_text(data, size), '\0', kMaxWords))
      words.push_back(std::move(w));
  // Filled only once words is complete, since adding a word could move the strings and leave these
  // pointers dangling.
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  // Ends the array as main() receives it; the count passed to the parser leaves it out.
  argv.push_back(nullptr);
  const std::string line = printable(as_text(data, size));

  Options out;
  // A marker that shows whether a refused line wrote to the options. It is also a valid language
  // code, so an accepted line that sets no language still passes expect_runnable().
  out.device_language = "untouched";
  std::string error;
  if (!parse_options(static_cast<int>(words.size()), argv.data(), out, error)) {
    expect(!error.empty(), "a refused command line without a message: " + line);
    expect(out.device_language == "untouched",
           "a refused command line changed the options: " + line);
    return 0;
  }
  expect_runnable(out, line);
  return 0;
}

}  // namespace hp::fuzz

#ifdef HUEPALS_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return hp::fuzz::command_line(data, size);
}
#endif
