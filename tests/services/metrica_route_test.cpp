// The analytics a player's way through the screens sends, with the shipped configuration that
// allows every event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/screen_flow.h"
#include "app/app_services.h"
#include "services/metrica_controller.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

// Flattens each analytics entry of the trace into one string, its name and then its payload after
// a space, so a test can match a whole event in a single comparison. A payload that is not text is
// left off and the name stands alone. Trace order is kept, which the route test depends on.
std::vector<std::string> events(const Scenario& s) {
  std::vector<std::string> out;
  for (const auto& a : s.trace_of("analytics")) {
    std::string line = a["name"].get<std::string>();
    if (a["payload"].is_string()) line += " " + a["payload"].get<std::string>();
    out.push_back(line);
  }
  return out;
}

// Only whole lines match, so an event whose payload differs by one character is not counted.
size_t count(const std::vector<std::string>& v, const std::string& line) {
  return static_cast<size_t>(std::count(v.begin(), v.end(), line));
}

// The settings file says run 4 while the user_flow lines expect 5, so the launch itself must raise
// the run number. The key after it goes from 2 at the menu to 3 at the game screen, one step for
// each screen reported; the intermediate screen must not use up a number.
TEST(MetricaRoute, StartMenuGameMenuReportsTheWayInOrder) {
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":4})");
  ASSERT_TRUE(s.launch());
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  s.step(20);
  room_goto_ext(s.game(), rm_g1_fillTruck, kPush, true);
  s.step(40);
  room_goto_ext(s.game(), rm_menu, kPush, true);
  s.step(40);

  const auto ev = events(s);
  const std::vector<std::string> expected = {
      "other {\"first_session\":{\"main_menu\":\"enter\"}}",
      "other {\"main_menu\":\"enter\"}",
      "funnel {\"rm_menu\":{\"enter\":\"1\"}}",
      "discovered {\"rm_menu\":\"\"}",
      "user_flow {\"5\":{\"2\":{\"rm_menu\":\"1\"}}}",
      "funnel {\"rm_menu\":{\"end\":\"1\"}}",
      "funnel {\"rm_g1_fillTruck\":{\"enter\":\"1\"}}",
      "discovered {\"rm_g1_fillTruck\":\"\"}",
      "user_flow {\"5\":{\"3\":{\"rm_g1_fillTruck\":\"1\"}}}",
      "funnel {\"rm_g1_fillTruck\":{\"end\":\"1\"}}",
      "other {\"main_menu\":\"enter\"}",
      "funnel {\"rm_menu\":{\"enter\":\"1\"}}",
  };
  // The menu's own events come from its creation code, before the screen-start events; the
  // heartbeat runs on its own clock, so it is left out of the order.
  std::vector<std::string> seen;
  for (const auto& e : ev)
    if (!e.starts_with("session") && !e.starts_with("10_counter")) seen.push_back(e);
  // The ordered search further down would let repeats through, so the two events that may occur
  // once are counted separately.
  EXPECT_EQ(count(seen, "other {\"first_session\":{\"main_menu\":\"enter\"}}"), 1u);
  EXPECT_EQ(count(seen, "discovered {\"rm_menu\":\"\"}"), 1u) << "once per installation";
  // Matches the expected lines as a subsequence: `at` only moves forward, and other events may lie
  // between two matches. Stepping past each match makes the two identical main_menu lines need two
  // separate events.
  size_t at = 0;
  for (const auto& line : expected) {
    while (at < seen.size() && seen[at] != line) ++at;
    ASSERT_LT(at, seen.size()) << "missing or out of order: " << line;
    ++at;
  }
  // This goes over the unfiltered list. A heartbeat that names rm_free_res is still allowed, since
  // its payload fits neither pattern; only a funnel entry or a discovery of that screen fails.
  for (const auto& e : ev) {
    EXPECT_EQ(e.find("rm_free_res\":{\"enter"), std::string::npos) << e;
    EXPECT_EQ(e.find("discovered {\"rm_free_res"), std::string::npos) << e;
  }
}

TEST(MetricaRoute, TheNextLaunchDiscoversNothingAgain) {
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  ASSERT_TRUE(s.launch());
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  // Saved in the very frame the menu first shows: a run that ends now never says it again.
  const auto metrica = s.read_json("metrica.json");
  ASSERT_TRUE(metrica);
  EXPECT_EQ(metrica->value("first_enter_menu", false), true);
  s.step(3);
  // Taken before the end of the run, because the next launch empties the trace. It only proves
  // that the first run reported something.
  const size_t first = events(s).size();
  s.end();
  ASSERT_TRUE(s.launch());  // the trace file starts afresh
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  s.step(3);
  const auto ev = events(s);
  EXPECT_GT(first, 0u);
  EXPECT_EQ(count(ev, "discovered {\"rm_menu\":\"\"}"), 0u);
  EXPECT_EQ(count(ev, "other {\"first_session\":{\"main_menu\":\"enter\"}}"), 0u);
  // The plain form must still arrive once, which shows that the two zero counts above do not come
  // from a silent trace.
  EXPECT_EQ(count(ev, "other {\"main_menu\":\"enter\"}"), 1u);
}

// Five frames are too early for the allowed list, so both start-up events must be refused, each
// with exactly one debug line.
TEST(MetricaRoute, TheStartUpEventsAreDroppedBeforeTheAllowedListIsRead) {
  Scenario s;
  ASSERT_TRUE(s.launch());
  s.step(5);
  EXPECT_EQ(s.debug_frames("$$ Didn't send metrica: new_session").size(), 1u);
  EXPECT_EQ(s.debug_frames("$$ Didn't send metrica: session_numb").size(), 1u);
}

TEST(MetricaRoute, TheHeartbeatEveryTenSecondsNamesTheScreenTheIntermediateOneToo) {
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  ASSERT_TRUE(s.launch());
  ASSERT_TRUE(s.step_until_room("rm_menu", 60));
  metrica_controller* m = s.game().first<metrica_controller>();
  ASSERT_NE(m, nullptr);
  // Bring the heartbeat onto the intermediate screen of the next change.
  m->alarm[metrica_controller::kSendHeartbeat] = 1;
  room_goto_ext(s.game(), rm_g2_findColor, kPush, true);
  s.step();  // the frame on the menu that requests rm_free_res... and the heartbeat fires here
  std::vector<int64_t> beats;
  for (const auto& a : s.trace_of("analytics"))
    if (a["name"] == "10_counter") beats.push_back(a["frame"].get<int64_t>());
  ASSERT_EQ(beats.size(), 1u);
  // Armed again after the first beat, so that the next step fires while rm_free_res is the current
  // room.
  m->alarm[metrica_controller::kSendHeartbeat] = 1;
  ASSERT_EQ(s.room(), "rm_free_res");
  s.step();
  bool named_free_res = false;
  for (const auto& a : s.trace_of("analytics"))
    named_free_res |= a["name"] == "10_counter" && a["payload"] == "{\"rm_free_res\":\"\"}";
  EXPECT_TRUE(named_free_res);
  s.step(300);
  // The loop below reads the whole trace again, so the earlier beat must be cleared or it would be
  // counted twice.
  beats.clear();
  for (const auto& a : s.trace_of("analytics"))
    if (a["name"] == "10_counter") beats.push_back(a["frame"].get<int64_t>());
  // Two beats were forced through the alarm; the third must come from the controller arming itself
  // again. At 30 frames a second, 300 frames are the ten seconds, and the 300 steps above just
  // reach that beat.
  ASSERT_EQ(beats.size(), 3u);
  EXPECT_EQ(beats[2] - beats[1], 300);
}

// The four records are a JSON text cut short, an array in place of an object, a "rooms" that is a
// number, and a lone control byte. Each gets its own Scenario, so no record repaired in one round
// helps the next. The menu must count as newly discovered, and the file must be rewritten in its
// proper shape.
TEST(MetricaRoute, ADamagedRecordOfScreensStartsEmpty) {
  for (const char* damaged : {"{\"rooms\":", "[1,2]", "{\"rooms\":7}", "\x01"}) {
    Scenario s;
    s.write_file("setting.json", R"({"lang":"en","run":1})");
    s.write_file("misc/discovered_rooms.map", damaged);
    ASSERT_TRUE(s.launch());
    ASSERT_TRUE(s.step_until_room("rm_menu", 60)) << damaged;
    s.step(2);
    EXPECT_EQ(count(events(s), "discovered {\"rm_menu\":\"\"}"), 1u) << damaged;
    const auto record = s.read_json("misc/discovered_rooms.map");
    ASSERT_TRUE(record) << damaged;
    EXPECT_EQ((*record)["rooms"]["rm_menu"], 1);
    EXPECT_EQ((*record)["file_name"], "misc/discovered_rooms.map");
  }
}

// At 30 frames a second a minute is 1800 frames. The first showing gives 1200, the 100 frames
// after after_banner must add nothing, and 599 more make 1799, one short. The next step completes
// the minute, raises banner_minute and sets time_banner back to zero.
TEST(MetricaRoute, ShorterBannerShowingsAddUpToFullMinutes) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  metrica_controller* m = s.game().first<metrica_controller>();
  ASSERT_NE(m, nullptr);
  m->before_banner();
  m->show_banner();
  s.step(1200);  // 40 seconds
  m->after_banner();
  s.step(100);
  m->show_banner();
  s.step(599);
  EXPECT_EQ(m->banner_minute, 0);
  s.step();  // the 60th second
  EXPECT_EQ(m->banner_minute, 1);
  EXPECT_EQ(m->time_banner, 0);
  EXPECT_EQ(count(events(s), "ads_counter {\"banner_show_time\":\"1\"}"), 1u);
  EXPECT_EQ(count(events(s), "ads_counter {\"show_banner\":\"1\"}"), 2u);
}

}  // namespace
}  // namespace hp::test

namespace hp::test {
namespace {

// The list from remote configuration decides by event name: with "other" and "ads_counter" in it,
// funnel events are held back. Text that does not parse and valid JSON that is not an array end
// alike, with the error line and an empty list, so even the object with an "other" key lets
// nothing through.
TEST(EnableMetricaValue, WhatRemoteConfigurationSaysDecidesWhatIsSent) {
  struct Case {
    nlohmann::json value;
    bool error_line;
    bool other_sent, funnel_sent;
  };
  for (const Case& c : {Case{nlohmann::json::array({"other", "ads_counter"}), false, true, false},
                        Case{"not json at all", true, false, false},
                        Case{nlohmann::json::object({{"other", 1}}), true, false, false}}) {
    Scenario s;
    s.write_file("setting.json", R"({"lang":"en","run":1})");
    const auto remote = s.save_dir().parent_path() / "remote.json";
    std::filesystem::create_directories(remote.parent_path());
    // A text member holds the JSON text, as remote configuration hands values over.
    std::ofstream(remote) << nlohmann::json{
        {"enable_metrica",
         c.value.is_string()
             ? c.value.get<std::string>()
             : c.value.dump()}}.dump();
    Options o = s.options();
    o.config = s.write_config({{"remote_config_source", remote.string()}});
    ASSERT_TRUE(s.launch(o));
    ASSERT_TRUE(s.step_until_room("rm_menu", 60));
    s.step(2);
    EXPECT_EQ(
        !s.debug_frames("Error parsing 'enable_metrica' json. Defaulting to empty array.").empty(),
        c.error_line)
        << c.value.dump();
    bool other = false, funnel = false;
    for (const auto& a : s.trace_of("analytics")) {
      other |= a["name"] == "other";
      funnel |= a["name"] == "funnel";
    }
    EXPECT_EQ(other, c.other_sent) << c.value.dump();
    EXPECT_EQ(funnel, c.funnel_sent) << c.value.dump();
    // A bad value changes only the list: the interface texts are made once, never again.
    const app_services* app = s.game().first<app_services>();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->text_sets_made, 1) << c.value.dump();
  }
}

// A source that cannot be loaded leaves the defaults and says why in the debug output.
TEST(RemoteSource, AnUnloadableSourceWritesADebugLine) {
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  Options o = s.options();
  o.config = s.write_config({{"remote_config_source", "config/no_such_file.json"}});
  ASSERT_TRUE(s.launch(o));
  s.step(5);
  bool said = false;
  // The line must begin with the fixed wording, but the file name may stand anywhere in it, so the
  // test does not depend on how the relative path is written out.
  for (const auto& d : s.trace_of("debug")) {
    const std::string text = d["text"];
    said |= text.rfind("remote configuration not loaded: cannot read", 0) == 0 &&
            text.find("no_such_file.json") != std::string::npos;
  }
  EXPECT_TRUE(said);
}

}  // namespace
}  // namespace hp::test
