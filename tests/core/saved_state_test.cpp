/*
 * Runs the loading and saving routines against real files in a scratch directory and compares the
 * game's globals with the JSON on disk. A test typically prepares the files, calls launch() for a
 * new Game on the same storage, and then get_setting, which reads the three maps, fills the
 * globals and writes the maps back. A second launch() shows what survived. Storage and trace
 * belong to the fixture, so files and debug lines pile up over the launches of one test.
 */
#include "core/saved_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "platform/headless/headless_platform.h"
#include "runtime/storage.h"
#include "runtime/trace.h"
#include "tests/runtime/scratch_dir.h"

namespace hp {
namespace {

using nlohmann::json;

// The whole part counts days and the fraction is the time of day: 0.45086805556 of 86400 seconds
// is 38955 seconds, or 10:49:15.
constexpr double kLastShowFlex = 37054.45086805556;  // 12 June 2001 10:49:15

// A game on a headless backend with its storage in a fresh directory. No room is started:
// the saved-state routines are called directly, as start-up would call them.
class SavedState : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    storage_ = Storage(dir_.path() / "save");
    std::string error;
    ASSERT_TRUE(storage_.open(error)) << error;
    ASSERT_TRUE(trace_.open(dir_.path() / "trace.jsonl", error)) << error;
  }

  // A new launch of the game on the same storage.
  Game& launch() {
    // The old game must go before the new one is built, so that two never share the storage and
    // trace. A reference returned by an earlier launch() is dead from here on.
    game_.reset();
    WorldServices services;
    services.platform = &platform_;
    services.trace = &trace_;
    services.storage = &storage_;
    game_ = std::make_unique<Game>(std::move(services));
    game_->set_debug_echo(false);
    return *game_;
  }

  // A failed ASSERT in a helper leaves just the helper; the test is marked as failed but its body
  // carries on.
  void write(const std::string& file, const std::string& text) {
    ASSERT_TRUE(storage_.write_atomic(file, text));
  }
  std::string text_of(const std::string& file) const { return storage_.read(file).value_or(""); }
  // A missing file reads as empty text, which is not valid JSON, so parse throws and the test
  // fails.
  json saved(const std::string& file) const { return json::parse(text_of(file)); }

  std::vector<std::string> debug_lines() const {
    return testing_support::trace_debug_lines(dir_.path() / "trace.jsonl");
  }

  static json settings_with_run(double run) {
    json s = default_setting();
    s["run"] = run;
    return s;
  }

  // The game uses the platform, trace and storage through plain pointers, so game_ is declared
  // last and destroyed first.
  testing_support::ScratchDir dir_;
  HeadlessPlatform platform_{1280, 720};
  Storage storage_;
  Trace trace_;
  std::unique_ptr<Game> game_;
};

TEST_F(SavedState, FirstLaunchWritesTheThreeMapsWithTheirDefaults) {
  Game& game = launch();
  get_setting(game);

  EXPECT_EQ(game.g.run_count, 1);
  EXPECT_EQ(game.g.music, 1);
  EXPECT_EQ(game.g.sound, 1);
  EXPECT_EQ(game.g.current_mod, "XX");

  const json setting = saved(kSettingFile);
  // JSON equality treats 1 and 1.0 as the same, so this comparison cannot show how a number was
  // written. That is why the raw text is searched below.
  EXPECT_EQ(setting, settings_with_run(1));
  EXPECT_EQ(setting.size(), 10u);
  EXPECT_EQ(setting["lang"], "XX");
  // Switches are written as whole numbers, not as reals.
  EXPECT_NE(text_of(kSettingFile).find("\"music\":1,"), std::string::npos) << text_of(kSettingFile);

  const json metrica = saved(kMetricaFile);
  ASSERT_EQ(metrica.size(), 9u);
  for (const char* flag : {"first_enter_pc", "first_enter_lang", "first_press_lang",
                           "first_success_lang", "first_enter_menu", "first_action_menu",
                           "first_spent_menu", "first_no_inet", "first_auto"}) {
    // Reading an absent key of a const json object with [] is undefined, so the key has to be
    // checked first and the test stopped if it is absent.
    ASSERT_TRUE(metrica.contains(flag)) << flag;
    EXPECT_TRUE(metrica[flag].is_boolean()) << flag;
    EXPECT_EQ(metrica[flag], false) << flag;
  }

  const json upd = saved(kUpdFile);
  EXPECT_EQ(upd["flexible_start"], 0);
  EXPECT_EQ(upd["immediate_start"], 0);
  EXPECT_NEAR(upd["last_showFlex"].get<double>(), kLastShowFlex, 1e-9);
  EXPECT_EQ(game.g.updMap, upd);
  EXPECT_TRUE(debug_lines().empty());
}

TEST_F(SavedState, EachLaunchCountsOneMoreRun) {
  for (int run = 1; run <= 3; ++run) {
    Game& game = launch();
    get_setting(game);
    EXPECT_EQ(game.g.run_count, run);
    EXPECT_EQ(saved(kSettingFile)["run"], run);
  }
  // Replacing the file between launches shows that the count comes from disk: 9 in the file gives
  // run 10, although this test has made only three launches.
  write(kSettingFile, settings_with_run(9).dump());
  Game& tenth = launch();
  get_setting(tenth);
  EXPECT_EQ(tenth.g.run_count, 10);
  EXPECT_EQ(saved(kSettingFile)["run"], 10);
}

TEST_F(SavedState, LoadedSettingsAreKeptWithUnknownKeys) {
  json s = settings_with_run(4);
  s["music"] = 0;
  s["sound"] = 0;
  s["lang"] = "fr";
  s["rate"] = 1;
  s["tutor_gas"] = 1;
  s["from_a_later_version"] = json::array({1, "x"});
  write(kSettingFile, s.dump());
  json flags = default_metrica();
  flags["first_auto"] = true;
  flags["first_later_event"] = true;
  write(kMetricaFile, flags.dump());

  Game& game = launch();
  get_setting(game);
  EXPECT_EQ(game.g.music, 0);
  EXPECT_EQ(game.g.sound, 0);
  EXPECT_EQ(game.g.current_mod, "fr");
  EXPECT_EQ(game.g.run_count, 5);

  // The run number is the one thing a launch may change in these settings, 4 to 5. Everything else
  // has to come back as written, including the keys the game does not know.
  s["run"] = 5;
  EXPECT_EQ(saved(kSettingFile), s);
  EXPECT_EQ(saved(kMetricaFile), flags);
  EXPECT_EQ(game.g.metrica, flags);
}

TEST_F(SavedState, ImmediateStartIsClearedAtEveryLaunch) {
  // Both start flags are 1 in the file, but only immediate_start is reset. 40000.25 has an exact
  // binary form, so the maps can be compared for plain equality.
  write(kUpdFile, R"({"flexible_start":1,"immediate_start":1,"last_showFlex":40000.25})");
  Game& game = launch();
  get_setting(game);
  const json expected = {
      {"flexible_start", 1}, {"immediate_start", 0}, {"last_showFlex", 40000.25}};
  EXPECT_EQ(game.g.updMap, expected);
  EXPECT_EQ(saved(kUpdFile), expected);
}

// Absent keys are filled in from the defaults, while those in the file keep their values: music
// stays 0 and run goes from 2 to 3. The completed maps are also written back.
TEST_F(SavedState, AMapFromAnEarlierVersionWithoutSomeKeysKeepsWorking) {
  write(kSettingFile, R"({"rate":0,"music":0,"sound":1,"lang":"en","run":2})");
  write(kUpdFile, R"({"immediate_start":1})");
  Game& game = launch();
  get_setting(game);
  EXPECT_EQ(game.g.run_count, 3);
  EXPECT_EQ(game.g.music, 0);
  EXPECT_EQ(game.g.current_mod, "en");
  // Readers of the map find every key the game uses.
  const json setting = saved(kSettingFile);
  EXPECT_EQ(setting["game_complete"], 0);
  EXPECT_EQ(setting["tutor_wash"], 0);
  EXPECT_EQ(setting["run"], 3);
  EXPECT_EQ(saved(kUpdFile)["immediate_start"], 0);
  EXPECT_NEAR(saved(kUpdFile)["last_showFlex"].get<double>(), kLastShowFlex, 1e-9);
}

TEST_F(SavedState, KeysOfTheWrongKindReadAsTheirDefaults) {
  // Each key is judged by itself, so one bad value does not cost the others. A run of "many" falls
  // back to the default and is then counted up to 1, and a lang of 5 becomes XX. Flags and numbers
  // convert both ways: true reads as 1 for a switch, and 1 as true for a metrica flag, but "yes"
  // becomes false.
  write(kSettingFile, R"({"run":"many","music":"loud","sound":true,"lang":5,"keep":"me"})");
  write(kMetricaFile, R"({"first_auto":1,"first_no_inet":"yes"})");
  Game& game = launch();
  get_setting(game);
  EXPECT_EQ(game.g.run_count, 1);
  EXPECT_EQ(game.g.music, 1);
  EXPECT_EQ(game.g.sound, 1);  // a switch written as a flag
  EXPECT_EQ(game.g.current_mod, "XX");
  const json setting = saved(kSettingFile);
  EXPECT_EQ(setting["run"], 1);
  EXPECT_EQ(setting["lang"], "XX");
  EXPECT_EQ(setting["keep"], "me");
  const json metrica = saved(kMetricaFile);
  EXPECT_EQ(metrica["first_auto"], true);
  EXPECT_EQ(metrica["first_no_inet"], false);
  EXPECT_EQ(metrica["first_enter_pc"], false);
}

TEST_F(SavedState, ADamagedFileIsReplacedWholeByTheDefaults) {
  const std::string damaged[] = {
      R"({"rate":1,"music":0,"run":7,"la)",  // cut off mid-write
      "\x01\xff\xfe garbage",
      "",
      R"([1,2,3])",  // valid JSON, but not a map
      "null",
  };
  // Nothing is salvaged from a file that does not parse to a map: the first text still shows music
  // 0 and run 7, yet the game starts with music 1 and run 1. Each pass damages all three files
  // again, because the pass before has repaired them.
  for (const std::string& text : damaged) {
    write(kSettingFile, text);
    write(kMetricaFile, text);
    write(kUpdFile, text);
    Game& game = launch();
    get_setting(game);
    EXPECT_EQ(game.g.run_count, 1) << text;
    EXPECT_EQ(game.g.music, 1) << text;
    EXPECT_EQ(saved(kSettingFile), settings_with_run(1)) << text;
    EXPECT_EQ(saved(kMetricaFile), default_metrica()) << text;
    EXPECT_EQ(saved(kUpdFile), default_upd_map()) << text;
  }
}

TEST_F(SavedState, AFailedWriteIsReportedAndNothingCrashes) {
  // A folder where the settings file should be: it can be neither read nor replaced.
  ASSERT_TRUE(storage_.make_dir(kSettingFile));
  Game& game = launch();
  get_setting(game);
  EXPECT_EQ(game.g.run_count, 1);
  EXPECT_FALSE(save_map(game, game.g.setting, kSettingFile));
  const std::vector<std::string> lines = debug_lines();
  // One line comes from the failed save inside get_setting and one from the direct save_map call.
  // The failed read adds none.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find(kSettingFile), std::string::npos) << lines[0];
  // The other maps were still saved.
  EXPECT_EQ(saved(kMetricaFile), default_metrica());
}

TEST_F(SavedState, SetSettingStoresSoundMusicAndLanguage) {
  Game& game = launch();
  get_setting(game);
  game.g.sound = 0;
  game.g.music = 0;
  game.g.current_mod = "de";
  // Carries the three globals into the settings map and saves it; the other keys keep their
  // values.
  set_setting(game);
  json expected = settings_with_run(1);
  expected["sound"] = 0;
  expected["music"] = 0;
  expected["lang"] = "de";
  EXPECT_EQ(saved(kSettingFile), expected);

  Game& next = launch();
  get_setting(next);
  EXPECT_EQ(next.g.sound, 0);
  EXPECT_EQ(next.g.music, 0);
  EXPECT_EQ(next.g.current_mod, "de");
}

// Each setter changes its global and saves it at once, leaving the other settings as they were;
// the next launch starts with the change.
TEST_F(SavedState, EachSwitchSetterSavesItsGlobalAtOnce) {
  struct Case {
    const char* key;
    std::function<void(Game&)> set;
    json saved;
    // Returning json lets one comparison serve both the numeric switches and the language text.
    std::function<json(const Globals&)> global;
  };
  const std::vector<Case> cases = {
      {"sound", [](Game& g) { set_sound(g, 0); }, 0, [](const Globals& g) { return g.sound; }},
      {"music", [](Game& g) { set_music(g, 0); }, 0, [](const Globals& g) { return g.music; }},
      {"lang", [](Game& g) { set_current_mod(g, "fr"); }, "fr",
       [](const Globals& g) { return g.current_mod; }},
  };
  for (const Case& c : cases) {
    // Without the file the next launch counts as run 1 again and the previous row's change is
    // gone, so each row can expect the defaults plus one key.
    storage_.remove(kSettingFile);
    Game& game = launch();
    get_setting(game);
    c.set(game);
    EXPECT_EQ(c.global(game.g), c.saved) << c.key;
    json expected = settings_with_run(1);
    expected[c.key] = c.saved;
    EXPECT_EQ(saved(kSettingFile), expected) << c.key;
    // The map in memory must change along with the file, or a later save of it would bring the old
    // value back.
    EXPECT_EQ(game.g.setting, expected) << c.key;

    Game& next = launch();
    get_setting(next);
    EXPECT_EQ(c.global(next.g), c.saved) << c.key;
  }
}

TEST_F(SavedState, SaveMapWritesWholeNumbersAsIntegersAndFlagsAsFlags) {
  Game& game = launch();
  // Whole reals are written as integers inside arrays too, while true stays a flag and does not
  // become 1. Object keys come out in alphabetical order, so the exact text can be compared.
  const json map = {{"a", 2.0}, {"b", 0.5}, {"f", true}, {"n", json::array({1.0, 3.25})}};
  EXPECT_TRUE(save_map(game, map, "some.map"));
  EXPECT_EQ(text_of("some.map"), R"({"a":2,"b":0.5,"f":true,"n":[1,3.25]})");
}

TEST_F(SavedState, SaveStructWritesOneLineAndLoadStructReadsItBack) {
  Game& game = launch();
  const json record = {{"rooms", json::array({"rm_menu", "rm_game1"})}, {"count", 2.0}};
  // The record is handed back unchanged, and the misc folder is created on the way. The text has
  // count before rooms because JSON objects keep their keys sorted.
  EXPECT_EQ(save_struct(game, record, kDiscoveredRoomsFile), record);
  EXPECT_TRUE(std::filesystem::is_directory(storage_.root() / "misc"));
  const std::string text = text_of(kDiscoveredRoomsFile);
  EXPECT_EQ(text, R"({"count":2,"rooms":["rm_menu","rm_game1"]})");
  // The record has to fit on one line, since load_struct reads no further than the first line
  // break.
  EXPECT_EQ(text.find('\n'), std::string::npos);

  const std::optional<json> loaded = load_struct(game, kDiscoveredRoomsFile);
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, record);

  // Saving again replaces the record whole.
  save_struct(game, json::array({1}), kDiscoveredRoomsFile);
  EXPECT_EQ(text_of(kDiscoveredRoomsFile), "[1]");
  EXPECT_TRUE(debug_lines().empty());
}

TEST_F(SavedState, LoadStructReadsOnlyTheFirstLine) {
  write("misc/r.map", "{\"a\":1}\nwhatever follows");
  Game& game = launch();
  EXPECT_EQ(load_struct(game, "misc/r.map"), json({{"a", 1}}));
}

// An absent file is an ordinary case and stays silent, unlike a broken one, which is reported in
// three lines.
TEST_F(SavedState, LoadStructWithoutAFileIsNothing) {
  Game& game = launch();
  EXPECT_FALSE(load_struct(game, kDiscoveredRoomsFile).has_value());
  EXPECT_TRUE(debug_lines().empty());
}

TEST_F(SavedState, LoadStructOfBrokenJsonSaysSoAndGivesNothing) {
  // An empty file counts as broken, not as absent.
  for (const std::string text : {"{\"rooms\":[\"rm_me", "", "garbage"}) {
    write(kDiscoveredRoomsFile, text);
    Game& game = launch();
    // The trace keeps the lines of the earlier passes, so their number is noted and that many are
    // cut off before checking.
    const size_t before = debug_lines().size();
    EXPECT_FALSE(load_struct(game, kDiscoveredRoomsFile).has_value()) << text;
    std::vector<std::string> lines = debug_lines();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    // Two fixed texts are followed by the JSON parser's own message, of which only the words
    // "parse error" are checked.
    ASSERT_EQ(lines.size(), 3u) << text;
    EXPECT_EQ(lines[0], "Error load struct");
    EXPECT_EQ(lines[1], "left default struct");
    EXPECT_NE(lines[2].find("parse error"), std::string::npos) << lines[2];
  }
}

}  // namespace
}  // namespace hp
