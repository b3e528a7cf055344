// The command line: good lines give the options they name, bad ones an error naming the flag.
#include "app/options.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace hp {
namespace {

using Args = std::vector<std::string>;

// Builds the argv a shell would pass: the program's name sits in slot 0 and is counted in argc, so
// {"--seed", "7"} gives an argc of 3. The pointers come from c_str() of the strings in args, which
// args keeps alive until the call returns.
bool parse(const Args& args, Options& out, std::string& error) {
  std::vector<const char*> argv = {"huepals"};
  for (const std::string& a : args) argv.push_back(a.c_str());
  return parse_options(static_cast<int>(argv.size()), argv.data(), out, error);
}

// An empty command line is a good one: it parses without an error and leaves the built-in values
// in place.
TEST(OptionsTest, NoArgumentsGiveTheDefaults) {
  Options o;
  std::string error;
  ASSERT_TRUE(parse({}, o, error)) << error;
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.window_w, 1280);
  EXPECT_EQ(o.window_h, 720);
  EXPECT_EQ(o.platform, PlatformType::Desktop);
  EXPECT_EQ(o.device_language, "en");
  // The optional options are tested for holding a value, not for what the value is, so a seed of 0
  // would count as given here.
  EXPECT_FALSE(o.save_dir || o.data_dir || o.config || o.seed || o.frames || o.trace || o.launch ||
               o.clock);
  EXPECT_FALSE(o.offline || o.control || o.dev || o.fullscreen || o.help || o.version);
  EXPECT_FALSE(o.window_given || o.device_language_given || o.mute || o.nocursor);
  EXPECT_EQ(o.system_config, "/etc/huepals/config.json");
  EXPECT_TRUE(o.screenshots.empty());
}

// A command line that must parse, with a check on the options it gives. A predicate lets a row
// look at just the fields its flags touch.
struct Good {
  Args args;
  // Several predicates dereference an optional straight away, so the loop calls this only after
  // the parse has succeeded.
  std::function<bool(const Options&)> holds;
};

// The rows include the edges of what is accepted: a 1x1 window, a single frame, and seeds from 0
// to 18446744073709551615, which is 2^64 - 1. They also cover both ways to give a value, "--window
// 800x600" and "--window=1x1".
TEST(OptionsTest, GoodCommandLines) {
  const std::vector<Good> cases = {
      {{"--headless"}, [](auto& o) { return o.headless; }},
      {{"--window", "800x600"},
       [](auto& o) { return o.window_w == 800 && o.window_h == 600 && o.window_given; }},
      {{"--window=1x1"}, [](auto& o) { return o.window_w == 1 && o.window_h == 1; }},
      {{"--fullscreen"}, [](auto& o) { return o.fullscreen; }},
      {{"--platform", "android"}, [](auto& o) { return o.platform == PlatformType::Android; }},
      {{"--platform", "ios"}, [](auto& o) { return o.platform == PlatformType::Ios; }},
      {{"--platform", "desktop"}, [](auto& o) { return o.platform == PlatformType::Desktop; }},
      {{"--save-dir", "/tmp/a b"}, [](auto& o) { return *o.save_dir == "/tmp/a b"; }},
      {{"--data-dir", "d"}, [](auto& o) { return *o.data_dir == "d"; }},
      {{"--config", "c.json"}, [](auto& o) { return *o.config == "c.json"; }},
      {{"--seed", "0"}, [](auto& o) { return *o.seed == 0; }},
      {{"--seed", "18446744073709551615"},
       [](auto& o) { return *o.seed == 18446744073709551615ull; }},
      {{"--device-language", "pt-BR"},
       [](auto& o) { return o.device_language == "pt-BR" && o.device_language_given; }},
      {{"--mute"}, [](auto& o) { return o.mute && !o.nocursor; }},
      {{"--nocursor"}, [](auto& o) { return o.nocursor && !o.mute; }},
      {{"--offline"}, [](auto& o) { return o.offline; }},
      {{"--frames", "1"}, [](auto& o) { return *o.frames == 1; }},
      {{"--control"}, [](auto& o) { return o.control; }},
      {{"--trace", "t.jsonl"}, [](auto& o) { return *o.trace == "t.jsonl"; }},
      {{"--screenshot", "0:a.png", "--screenshot", "30:dir/b:c.png"},
       [](auto& o) {
         // The frame number ends at the first colon, so "30:dir/b:c.png" is frame 30 and the path
         // keeps its own colon. A repeated flag adds to the list in command-line order instead of
         // replacing the earlier one.
         return o.screenshots.size() == 2 && o.screenshots[0].frame == 0 &&
                o.screenshots[0].path == "a.png" && o.screenshots[1].frame == 30 &&
                o.screenshots[1].path == "dir/b:c.png";
       }},
      {{"--frames", "5", "--screenshot", "4:x.png"},
       [](auto& o) { return o.screenshots.size() == 1; }},
      {{"--dev"}, [](auto& o) { return o.dev; }},
      {{"--launch", "rm_menu"}, [](auto& o) { return *o.launch == "rm_menu"; }},
      {{"--clock", "2025-12-31T23:59"},
       [](auto& o) {
         // The last minute of a year: a month counted from 0 or a 12-hour clock would show here.
         return o.clock->year == 2025 && o.clock->month == 12 && o.clock->day == 31 &&
                o.clock->hour == 23 && o.clock->minute == 59;
       }},
      {{"--version"}, [](auto& o) { return o.version; }},
      {{"--help"}, [](auto& o) { return o.help; }},
      // --help ends the parsing: whatever follows it cannot stop the help.
      {{"--help", "--bogus", "--frames", "0"}, [](auto& o) { return o.help; }},
      {{"--headless", "--seed", "7", "--frames", "10", "--save-dir", "s", "--trace", "t"},
       [](auto& o) { return o.headless && *o.seed == 7 && *o.frames == 10 && *o.trace == "t"; }},
  };
  for (const Good& c : cases) {
    Options o;
    std::string error;
    std::string line = ::testing::PrintToString(c.args);
    // A refused line ends the test here, before its predicate can read an option that was not set.
    ASSERT_TRUE(parse(c.args, o, error)) << line << ": " << error;
    EXPECT_TRUE(c.holds(o)) << line;
  }
}

// A command line that must be refused. Only a part of the error is compared, so its wording may
// change as long as it still names the flag or word at fault.
struct Bad {
  Args args;
  std::string mentions;  // the error names what is wrong
};

// Several rows sit just past an accepted edge. The seed 18446744073709551616 is 2^64, one more
// than fits. With --frames 5 the frames are 0 to 4, so a screenshot at 5 is refused while the one
// at 4 among the good lines passes. --frames with --control is refused in both orders, so the
// check must not depend on which flag is read first.
TEST(OptionsTest, BadCommandLines) {
  const std::vector<Bad> cases = {
      {{"--bogus"}, "--bogus"},
      {{"-h"}, "-h"},
      {{"headless"}, "headless"},
      {{"--headless=yes"}, "--headless"},
      {{"--window"}, "--window"},
      {{"--window", "800"}, "--window"},
      {{"--window", "800x"}, "--window"},
      {{"--window", "x600"}, "--window"},
      {{"--window", "0x600"}, "--window"},
      {{"--window", "800x-6"}, "--window"},
      {{"--window", "800x600x2"}, "--window"},
      {{"--window", "80.5x600"}, "--window"},
      {{"--window", "99999x600"}, "--window"},
      {{"--platform", "windows"}, "--platform"},
      {{"--platform"}, "--platform"},
      {{"--seed", "abc"}, "--seed"},
      {{"--seed", "-1"}, "--seed"},
      {{"--seed", "7x"}, "--seed"},
      {{"--seed", "18446744073709551616"}, "--seed"},
      {{"--seed", ""}, "--seed"},
      {{"--frames", "0"}, "--frames"},
      {{"--frames", "-3"}, "--frames"},
      {{"--frames", "ten"}, "--frames"},
      {{"--frames", "3", "--control"}, "--control"},
      {{"--control", "--frames", "3"}, "--control"},
      {{"--clock", "2026-02-30T09:00"}, "--clock"},
      {{"--clock", "2026-06-01"}, "--clock"},
      {{"--clock", "tomorrow"}, "--clock"},
      {{"--screenshot", "a.png"}, "--screenshot"},
      {{"--screenshot", "x:a.png"}, "--screenshot"},
      {{"--screenshot", "-1:a.png"}, "--screenshot"},
      {{"--screenshot", "3:"}, "--screenshot"},
      {{"--screenshot"}, "--screenshot"},
      {{"--frames", "5", "--screenshot", "5:a.png"}, "--screenshot"},
      {{"--device-language", ""}, "--device-language"},
      {{"--device-language", "en/../x"}, "--device-language"},
      {{"--save-dir", ""}, "--save-dir"},
      {{"--trace"}, "--trace"},
      {{"--launch"}, "--launch"},
      {{"--headless", "--version=2"}, "--version"},
  };
  for (const Bad& c : cases) {
    Options o;
    // The default is false, so true tells untouched options from ones that were reset or
    // overwritten.
    o.dev = true;  // a failed parse leaves the options alone
    std::string error;
    const std::string line = ::testing::PrintToString(c.args);
    // A line wrongly accepted is recorded and the loop goes on, so one run lists all the rows that
    // fail.
    EXPECT_FALSE(parse(c.args, o, error)) << line;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << line << ": " << error;
    EXPECT_TRUE(o.dev) << line;
  }
}

// The flags are listed by hand, so a new flag is checked against the usage text only once it is
// added here.
TEST(OptionsTest, UsageNamesEveryFlagAndVersionNamesTheProgram) {
  const std::string usage = usage_text();
  for (const char* flag :
       {"--headless", "--window", "--fullscreen", "--platform", "--save-dir", "--data-dir",
        "--config", "--seed", "--device-language", "--offline", "--frames", "--control", "--trace",
        "--screenshot", "--dev", "--launch", "--clock", "--version", "--help"})
    EXPECT_NE(usage.find(flag), std::string::npos) << flag;
  // Searching backwards from position 0 can match only at the very start, so this is a "begins
  // with" test. The blank in the text keeps a longer name from passing.
  EXPECT_EQ(version_text().rfind("huepals ", 0), 0u);
}

}  // namespace
}  // namespace hp
