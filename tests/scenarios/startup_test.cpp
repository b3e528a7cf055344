// Start-up as a player's device lives it: the logo screen, the first and later launches, the
// phones' wait for their files, and what lands in the save directory.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

// A device whose language has no pack: the first run stays on the language screen.
Options japanese_device(const Scenario& s) {
  Options o = s.options();
  o.device_language = "ja";
  return o;
}

TEST(Startup, FirstLaunchGoesThroughTheIntermediateScreenToTheLanguageScreen) {
  Scenario s;
  ASSERT_TRUE(s.launch(japanese_device(s)));
  s.step(40);
  const auto rooms = s.rooms_started();
  ASSERT_GE(rooms.size(), 3u);
  EXPECT_EQ(rooms[0], "rm_start");
  EXPECT_EQ(rooms[1], "rm_free_res");
  EXPECT_EQ(rooms[2], "rm_langSel");

  const auto setting = s.read_json("setting.json");
  ASSERT_TRUE(setting);
  const nlohmann::json expected = {{"rate", 0},         {"music", 1},        {"sound", 1},
                                   {"lang", "XX"},      {"run", 1},          {"tutor_puzzle", 0},
                                   {"tutor_gas", 0},    {"tutor_action", 0}, {"tutor_wash", 0},
                                   {"game_complete", 0}};
  EXPECT_EQ(*setting, expected);

  const auto metrica = s.read_json("metrica.json");
  ASSERT_TRUE(metrica);
  EXPECT_EQ(metrica->size(), 9u);
  // Only the language screen's entry is recorded so far.
  for (const auto& [key, flag] : metrica->items()) EXPECT_EQ(flag, key == "first_enter_lang") << key;

  const auto upd = s.read_json("upd.map");
  ASSERT_TRUE(upd);
  EXPECT_NEAR((*upd)["last_showFlex"].get<double>(), 37054.45086805556, 1e-9);
  EXPECT_EQ((*upd)["flexible_start"], 0);
  EXPECT_EQ((*upd)["immediate_start"], 0);
}

TEST(Startup, TheDesktopLeavesTheLogoAtOnceAndCreatesTheControllersOnce) {
  Scenario s;
  ASSERT_TRUE(s.launch());
  s.step(3);
  EXPECT_EQ(s.debug_frames("start: create objects"), (std::vector<int64_t>{0}));
  const auto ends = s.trace_of("room_end");
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends[0]["room"], "rm_start");
  EXPECT_LE(ends[0]["frame"].get<int64_t>(), 1);
  EXPECT_EQ(s.game().count<Entity>() > 0, true);
}

TEST(Startup, LaterLaunchesCountUpAndAChosenLanguageOpensTheMenu) {
  Scenario s;
  ASSERT_TRUE(s.launch(japanese_device(s)));
  s.step(30);
  s.end();

  ASSERT_TRUE(s.launch(japanese_device(s)));
  ASSERT_TRUE(s.step_until_room("rm_langSel", 60)) << "no language chosen yet";
  EXPECT_EQ((*s.read_json("setting.json"))["run"], 2);
  s.end();

  auto setting = *s.read_json("setting.json");
  setting["lang"] = "en";
  s.write_file("setting.json", setting.dump());
  s.write_file("upd.map", R"({"flexible_start":2,"immediate_start":1,"last_showFlex":40000})");
  ASSERT_TRUE(s.launch());
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  EXPECT_EQ(s.game().g.run_count, 3);
  EXPECT_EQ(s.game().g.current_mod, "en");
  const auto upd = *s.read_json("upd.map");
  EXPECT_EQ(upd["immediate_start"], 0) << "reset at every launch";
  EXPECT_EQ(upd["flexible_start"], 2);
  EXPECT_EQ(upd["last_showFlex"], 40000);
}

TEST(Startup, DamagedSettingsGiveTheDefaultsAndAreRewrittenWhole) {
  for (const std::string& damaged :
       {std::string(R"({"rate":1,"mus)"), std::string("\x01\x02garbage"), std::string("[1,2,3]"),
        std::string(""),
        // nested far deeper than the game ever writes
        R"({"lang":"en","later":)" + std::string(20000, '[') + std::string(20000, ']') + "}"}) {
    Scenario s;
    s.write_file("setting.json", damaged);
    ASSERT_TRUE(s.launch(japanese_device(s)));
    s.step(5);
    const auto setting = s.read_json("setting.json");
    ASSERT_TRUE(setting) << "rewritten as valid JSON after: " << damaged.substr(0, 40);
    EXPECT_EQ((*setting)["run"], 1);
    EXPECT_EQ((*setting)["lang"], "XX");
    EXPECT_EQ(setting->size(), 10u);
  }
}

TEST(Startup, AMapWithoutGameCompleteReadsZero) {
  Scenario s;
  s.write_file("setting.json",
               R"({"rate":0,"music":0,"sound":1,"lang":"en","run":4,"tutor_puzzle":0,)"
               R"("tutor_gas":0,"tutor_action":0,"tutor_wash":0})");
  ASSERT_TRUE(s.launch());
  s.step(3);
  EXPECT_EQ(s.game().g.game_complete, 0);
  EXPECT_EQ(s.game().g.music, 0);
  EXPECT_EQ(s.game().g.run_count, 5);
}

// On Android the logo waits for the platform's files ("assets_copy"), whichever comes first.
// The delay counts in frames from the controllers' start: an arrival of "assets_copy" comes
// before the timers of its frame (which already count down), an animation end after them.
struct AndroidCase {
  int notify_at;
  int64_t to_objects_end;  // frames from "start: create objects" to "... end"
};
class AndroidStart : public ::testing::TestWithParam<AndroidCase> {};

TEST_P(AndroidStart, ControllersStartOnceWhenBothTheLogoAndTheFilesAreReady) {
  const int notify_at = GetParam().notify_at;
  const int64_t delay = GetParam().to_objects_end;
  Scenario s;
  Options o = s.options_without_remote_answer();
  o.platform = PlatformType::Android;
  ASSERT_TRUE(s.launch(o));
  for (int f = 0; f < 400 && (f == 0 || s.room() == "rm_start"); ++f) {
    if (f == notify_at) s.session().world().post({{"id", "assets_copy"}});
    if (f == notify_at + 5) s.session().world().post({{"id", "assets_copy"}});  // a repeat
    if (f == 2) s.session().world().post({{"id", "something_else"}});
    if (f == 3) s.session().world().post("not a map");
    s.step();
  }
  const auto created = s.debug_frames("start: create objects");
  ASSERT_EQ(created.size(), 1u) << "the controllers are created once";
  const auto anim_end = s.debug_frames("start: anim final");
  ASSERT_FALSE(anim_end.empty());
  EXPECT_EQ(created[0], std::max<int64_t>(anim_end[0], notify_at))
      << "as soon as both the animation has ended and the files are ready";
  // 90 frames of controllers starting, then the exit delay (90: remote configuration never
  // answers here).
  EXPECT_EQ(s.debug_frames("start: create objects end"),
            (std::vector<int64_t>{created[0] + delay}));
  const auto ends = s.trace_of("room_end");
  ASSERT_FALSE(ends.empty());
  EXPECT_EQ(ends[0]["frame"].get<int64_t>(), created[0] + delay + 90);
}

INSTANTIATE_TEST_SUITE_P(NotificationBeforeAndAfterTheLogoEnds, AndroidStart,
                         ::testing::Values(AndroidCase{5, 90}, AndroidCase{150, 89}),
                         [](const auto& info) {
                           return "FilesReadyAtFrame" + std::to_string(info.param.notify_at);
                         });

// When remote configuration answers decides how long the armed exit waits on a phone.
TEST(Startup, ThePhoneLeavesSoonAfterRemoteConfigurationAnswers) {
  struct Case {
    const char* what;
    bool file_source;            // the shipped file answers at once
    int answer_after_armed;      // -1: no manual answer
    int64_t min_wait, max_wait;  // frames from the exit being armed to leaving the logo
  };
  for (const Case& c : {Case{"answered before", true, -1, 1, 2},
                        Case{"answered during the wait", false, 40, 41, 42},
                        Case{"never answered", false, -1, 90, 90}}) {
    Scenario s;
    Options o = c.file_source ? s.options() : s.options_without_remote_answer();
    o.platform = PlatformType::Ios;
    ASSERT_TRUE(s.launch(o));
    int64_t armed = -1;
    for (int f = 0; f < 600 && (f == 0 || s.room() == "rm_start"); ++f) {
      s.step();
      const auto ends = s.debug_frames("start: create objects end");
      if (armed < 0 && !ends.empty()) armed = ends[0];
      if (armed >= 0 && c.answer_after_armed >= 0 &&
          s.game().frame() == armed + c.answer_after_armed - 1)
        s.session().world().post({{"id", "remote_config"}, {"fetch", 1}});
    }
    ASSERT_GE(armed, 0) << c.what;
    const auto ends = s.trace_of("room_end");
    ASSERT_FALSE(ends.empty()) << c.what;
    const int64_t waited = ends[0]["frame"].get<int64_t>() - armed;
    EXPECT_GE(waited, c.min_wait) << c.what;
    EXPECT_LE(waited, c.max_wait) << c.what;
  }
}

TEST(Startup, WithoutAssetsCopyAndroidWaitsOnTheLogo) {
  Scenario s;
  Options o = s.options();
  o.platform = PlatformType::Android;
  ASSERT_TRUE(s.launch(o));
  s.step(400);
  EXPECT_EQ(s.room(), "rm_start");
  EXPECT_TRUE(s.debug_frames("start: create objects").empty());
}

TEST(Startup, TheLogoJinglePlaysOnPhonesEvenWithTheSoundSwitchOff) {
  Scenario s;
  s.write_file("setting.json", R"({"sound":0,"music":0,"lang":"en","run":3})");
  Options o = s.options();
  o.platform = PlatformType::Ios;
  ASSERT_TRUE(s.launch(o));
  s.step(2);
  const auto sounds = s.trace_of("sound");
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0]["asset"], "snd_start_logo");
  EXPECT_EQ(sounds[0]["kind"], "effect");
  ASSERT_TRUE(s.step_until_room("rm_menu", 600)) << "iOS needs no assets_copy";
}

// A device that finished the learning sequence once starts knowing it, and keeps the saved key.
TEST(Startup, AFinishedLearningSequenceIsReadBackAsFinished) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu", {{"game_complete", 1}}));
  EXPECT_EQ(s.game().g.game_complete, 1);
  EXPECT_EQ((*s.read_json("setting.json"))["game_complete"], 1);
}

}  // namespace
}  // namespace hp::test
