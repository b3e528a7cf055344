// A session built in-process from the command line's options: what stops it from starting
// (with which status), how the options reach the game's services, and the frame loop.
#include "app/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/driver/control.h"
#include "runtime/datetime.h"
#include "tests/runtime/scratch_dir.h"
#include "tests/support/scenario.h"

namespace hp {
namespace {

namespace fs = std::filesystem;

// Replaces the file's contents, making the folders above it first. The stream is a temporary that
// closes at the end of its statement, so the text is written out before a session opens the file.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

// Checks only the eight-byte PNG signature, not the image behind it. A missing file or one shorter
// than eight bytes leaves the stream failed, which gives false.
bool is_png(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char magic[8] = {};
  in.read(magic, 8);
  return in && std::string(magic, 8) == "\x89PNG\r\n\x1a\n";
}

// The name of one real product setting that holds a text, read from the data's settings file.
std::string some_setting() {
  std::ifstream in(fs::path(HUEPALS_DATA_DIR) / "config/product.json");
  // With exceptions off, a missing or broken file parses to a discarded value. That is no object,
  // so the result is an empty name, which the calling test asserts against.
  const nlohmann::json all = nlohmann::json::parse(in, nullptr, false);
  if (!all.is_object()) return "";
  for (const auto& [name, entry] : all.items())
    if (entry.is_object() && entry.contains("value") && entry["value"].is_string()) return name;
  return "";
}

// One way for a start to fail: arrange spoils options that are otherwise complete, status is what
// create must report, and mentions is a part of the error. In the rows, 2 goes with bad settings
// or an unknown room, and 1 with a data, save or trace path that cannot be used.
struct StartFailure {
  const char* what;
  std::function<void(Options&, const fs::path& scratch)> arrange;
  int status;
  std::string mentions;
};

TEST(SessionTest, WhatStopsARunFromStarting) {
  const std::vector<StartFailure> cases = {
      {"no data directory", [](Options& o, auto& d) { o.data_dir = d / "nowhere"; }, 1, "nowhere"},
      {"a data directory without the settings file", [](Options& o, auto& d) { o.data_dir = d; }, 1,
       "product.json"},
      {"a --config file that is missing", [](Options& o, auto& d) { o.config = d / "gone.json"; },
       2, "gone.json"},
      {"a --config file that is a directory", [](Options& o, auto& d) { o.config = d; }, 2,
       "directory"},
      {"a --config member that names no setting",
       [](Options& o, auto& d) {
         // An unknown member stops the start instead of being skipped.
         write(d / "c.json", R"({"no_such_setting_here": 1})");
         o.config = d / "c.json";
       },
       2, "no_such_setting_here"},
      {"a --config setting of the wrong kind",
       [](Options& o, auto& d) {
         // The quotes make this a JSON string. It is not converted, even though its text reads
         // like a boolean.
         write(d / "c.json", R"({"ads_free_edition": "true"})");
         o.config = d / "c.json";
       },
       2, "\"ads_free_edition\" must be true or false"},
      {"a --config nested member of the wrong kind",
       [](Options& o, auto& d) {
         // Kinds are checked below the top level too, and the error gives the path to the nested
         // member.
         write(d / "c.json", R"({"ads_app_android": {"app_key": 5, "ids": ["a", "b"]}})");
         o.config = d / "c.json";
       },
       2, "\"ads_app_android\".app_key must be a text"},
      {"a --config file that is not an object",
       [](Options& o, auto& d) {
         // This is well-formed JSON, so it is refused for being an array and not for its syntax.
         write(d / "c.json", "[1, 2]");
         o.config = d / "c.json";
       },
       2, "c.json"},
      {"the machine's product settings naming no setting",
       [](Options& o, auto& d) {
         // The machine's file is held to the same rule as --config: an unknown name stops the
         // start.
         write(d / "etc" / "config.json", R"({"no_such_school_setting": 1})");
         o.system_config = d / "etc" / "config.json";
       },
       2, "no_such_school_setting"},
      {"the machine's product settings that are a directory",
       [](Options& o, auto& d) { o.system_config = d; }, 2, "directory"},
      {"a --save-dir below a regular file",
       [](Options& o, auto& d) {
         write(d / "plain", "x");
         o.save_dir = d / "plain" / "save";
       },
       1, "plain"},
      {"a --trace in a missing directory",
       [](Options& o, auto& d) { o.trace = d / "no" / "dir" / "t.jsonl"; }, 1, "t.jsonl"},
      {"a --launch room that does not exist", [](Options& o, auto&) { o.launch = "rm_nowhere"; }, 2,
       "rm_nowhere"},
  };
  for (const StartFailure& c : cases) {
    // A new directory for each row keeps the files of one arrangement away from the next.
    testing_support::ScratchDir dir;
    Options o;
    o.headless = true;
    o.data_dir = fs::path(HUEPALS_DATA_DIR);
    // Set before arrange, which may replace it, because the setting.json check below dereferences
    // it. In the row with a regular file in the path, exists() simply answers false.
    o.save_dir = dir.path() / "save";
    c.arrange(o, dir.path());
    std::string error;
    // No row expects 0, so a refusal that forgets to set the status is caught.
    int status = 0;
    EXPECT_EQ(Session::create(o, error, status), nullptr) << c.what;
    EXPECT_EQ(status, c.status) << c.what;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.what << ": " << error;
    // Refused before the game began: no launch was counted.
    EXPECT_FALSE(fs::exists(*o.save_dir / "setting.json")) << c.what;
  }
}

// Platform, language, network, dev mode and clock are set away from the defaults that a later test
// expects, so an option lost on the way to the game would show.
TEST(SessionTest, TheOptionsReachTheGamesServices) {
  test::Scenario s;
  Options o = s.options();
  o.platform = PlatformType::Android;
  o.device_language = "fr";
  o.offline = true;
  o.dev = true;
  o.clock = CivilTime{2030, 1, 15, 17, 45, 0};
  const std::string setting = some_setting();
  ASSERT_FALSE(setting.empty());
  const fs::path config = s.save_dir().parent_path() / "config.json";
  write(config, nlohmann::json{{setting, "changed by the test"}}.dump());
  o.config = config;
  ASSERT_TRUE(s.launch(o));
  Game& game = s.game();
  EXPECT_EQ(game.device().platform(), PlatformType::Android);
  EXPECT_EQ(game.device().language(), "fr");
  EXPECT_FALSE(game.device().network());
  EXPECT_TRUE(game.dev());
  // This test sets no seed itself; the fixed seed of 1 is what a launch from the scenario's
  // options must carry.
  EXPECT_TRUE(game.seed_fixed());
  EXPECT_EQ(game.fixed_seed(), 1u);
  EXPECT_EQ(game.settings().get_string(setting), "changed by the test");
  EXPECT_EQ(s.session().data_dir(), fs::path(HUEPALS_DATA_DIR));
  // The tolerance is one second as a fraction of a day, so the clock may have moved slightly since
  // the launch.
  EXPECT_NEAR(game.device().datetime_now(), datetime_from_civil(*o.clock), 1.0 / 86400);
}

// A school sets its machines up once in /etc/huepals/config.json; --config still has the last
// word, and a machine without the file runs on the game's own settings.
TEST(SessionTest, TheMachinesProductSettingsComeBeforeConfig) {
  test::Scenario s;
  const fs::path machine = s.save_dir().parent_path() / "etc" / "config.json";
  write(machine, R"({"window_title": "School", "project_name": "School's pals"})");
  Options o = s.options();
  o.system_config = machine;
  // Both files set window_title, and --config wins. Only the machine's file sets project_name, and
  // it survives, so the files are merged setting by setting instead of one replacing the other
  // whole.
  o.config = s.write_config({{"window_title", "Classroom 2"}});
  ASSERT_TRUE(s.launch(o));
  EXPECT_EQ(s.game().settings().get_string("window_title"), "Classroom 2");
  EXPECT_EQ(s.game().settings().get_string("project_name"), "School's pals");
  s.end();

  // A missing machine file is no error, unlike a missing --config file, which stops the start with
  // status 2.
  o.system_config = machine.parent_path() / "absent.json";
  // Left in place, --config would still supply the title and hide the game's own.
  o.config.reset();
  ASSERT_TRUE(s.launch(o));
  EXPECT_EQ(s.game().settings().get_string("window_title"), "Hue Pals");
}

TEST(SessionTest, WithoutOptionsTheDeviceIsAnOnlineEnglishDesktopAtTheDefaultClock) {
  test::Scenario s;
  ASSERT_TRUE(s.launch());
  Device& device = s.game().device();
  EXPECT_EQ(device.platform(), PlatformType::Desktop);
  EXPECT_EQ(device.language(), "en");
  EXPECT_TRUE(device.network());
  EXPECT_FALSE(s.game().dev());
  // A fixed date and not the machine's, so a run sees the same day whenever it is started.
  EXPECT_NEAR(device.datetime_now(), datetime_from_civil(CivilTime{2026, 6, 1, 9, 0, 0}),
              1.0 / 86400);
}

// frame() is the index of the latest frame, one less than the number run: one step gives 0, and
// two more give 2.
TEST(SessionTest, FramesAreNumberedFromZeroAndTheStartRoomIsMadeInFrameZero) {
  test::Scenario s;
  ASSERT_TRUE(s.launch());
  s.step();
  EXPECT_EQ(s.game().frame(), 0);
  s.step(2);
  EXPECT_EQ(s.game().frame(), 2);
  const auto starts = s.trace_of("room_start");
  ASSERT_FALSE(starts.empty());
  EXPECT_EQ(starts[0]["room"], "rm_start");
  EXPECT_EQ(starts[0]["frame"], 0);
}

// Four frames are numbered 0 to 3, so the second screenshot falls on the last frame and must be
// written before run returns.
TEST(SessionTest, RunStopsAfterTheFramesAndWritesEachScreenshotAtItsFrame) {
  test::Scenario s;
  Options o = s.options();
  const fs::path dir = s.save_dir().parent_path();
  o.frames = 4;
  o.screenshots = {{1, dir / "one.png"}, {3, dir / "three.png"}};
  ASSERT_TRUE(s.launch(o));
  EXPECT_EQ(s.session().run(), 0);
  EXPECT_EQ(s.game().frames_run(), 4);
  EXPECT_TRUE(is_png(dir / "one.png"));
  EXPECT_TRUE(is_png(dir / "three.png"));
}

// A failed screenshot does not cut the run short. The one at frame 0 fails, all 3 frames still
// run, the one at frame 2 is written, and the failure shows in the count and in run's status of 1.
TEST(SessionTest, AScreenshotThatCannotBeWrittenFailsTheRunButNotTheOthers) {
  test::Scenario s;
  Options o = s.options();
  const fs::path dir = s.save_dir().parent_path();
  o.frames = 3;
  write(dir / "plain", "x");  // no folder can be made below a regular file
  o.screenshots = {{0, dir / "plain" / "zero.png"}, {2, dir / "two.png"}};
  ASSERT_TRUE(s.launch(o));
  EXPECT_EQ(s.session().run(), 1);
  EXPECT_EQ(s.session().failed_screenshots(), 1);
  EXPECT_EQ(s.game().frames_run(), 3);
  EXPECT_TRUE(is_png(dir / "two.png"));
}

TEST(SessionTest, LaunchGoesToTheRoomOnceStartUpIsDone) {
  test::Scenario s;
  Options o = s.options();
  o.launch = "rm_menu";  // a fresh save would otherwise go to the language screen
  ASSERT_TRUE(s.launch(o));
  // The room's name is already resolved right after the launch, before this test steps a frame.
  EXPECT_EQ(s.game().launch_room, rm_menu);
  EXPECT_TRUE(s.step_until_room("rm_menu", 900)) << "ended in " << s.room();
  // Reaching the menu does not prove the language screen was skipped, so the rooms started on the
  // way are checked as well.
  const auto rooms = s.rooms_started();
  EXPECT_EQ(std::count(rooms.begin(), rooms.end(), "rm_langSel"), 0);
}

// Feeds Control a script of four commands and reads its output back as one JSON object per line,
// in the order of the commands.
TEST(SessionTest, ControlDrivesTheGame) {
  test::Scenario s;
  ASSERT_TRUE(s.launch());
  std::ostringstream out;
  Control control(s.session(), out);
  const fs::path shot = s.save_dir().parent_path() / "control.png";
  const fs::path plain = s.save_dir().parent_path() / "plain";
  write(plain, "x");
  std::istringstream in("step 3\nstate\nscreenshot " + shot.string() + "\nscreenshot " +
                        (plain / "x.png").string() + "\n");
  // The run ends with its input and returns 0 although the last command fails: a failed command is
  // reported in its own answer, not in the status.
  EXPECT_EQ(control.run(in), 0);
  std::istringstream lines(out.str());
  std::vector<nlohmann::json> answers;
  for (std::string l; std::getline(lines, l);) answers.push_back(nlohmann::json::parse(l));
  // Stops here on a wrong count, since the checks below index up to answers[3].
  ASSERT_EQ(answers.size(), 4u);

  // Three steps run frames 0, 1 and 2. The state command runs none, so its answer below is still
  // at frame 2.
  EXPECT_EQ(answers[0]["frame"], 2);
  EXPECT_EQ(answers[0]["room"], s.room());

  const nlohmann::json& state = answers[1];
  EXPECT_EQ(state["ok"], true);
  EXPECT_EQ(state["frame"], 2);
  EXPECT_EQ(state["room"], s.room());
  EXPECT_TRUE(state["globals"].is_object());
  EXPECT_TRUE(state["globals"].contains("current_mod"));
  ASSERT_TRUE(state["entities"].is_array());
  ASSERT_FALSE(state["entities"].empty());
  int64_t last_id = 0;
  for (const auto& e : state["entities"]) {
    // Only presence is checked. A key whose value is null passes; one left out does not.
    for (const char* key : {"id", "type", "x", "y", "depth", "visible", "alpha", "xscale", "yscale",
                            "bbox", "sprite", "fields"})
      EXPECT_TRUE(e.contains(key)) << key << " in " << e.dump();
    // Ids must be above 0 and strictly rising, so a duplicate fails as well.
    EXPECT_GT(e["id"].get<int64_t>(), last_id);  // creation order
    last_id = e["id"].get<int64_t>();
  }

  EXPECT_EQ(answers[2]["ok"], true);
  EXPECT_TRUE(is_png(shot));
  EXPECT_EQ(answers[3]["ok"], false);
  EXPECT_TRUE(answers[3]["error"].is_string());
}

}  // namespace
}  // namespace hp
