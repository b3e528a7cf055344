// The parental corner: the switches' rules with what they save and send, the buttons that need
// the network, the links, the way back, and the visit events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/screen_flow.h"
#include "parental/btnBackParental.h"
#include "parental/btnMusic.h"
#include "parental/btnOther.h"
#include "parental/btnSound.h"
#include "parental/rate_it.h"
#include "tests/support/scenario.h"
#include "ui/dlg.h"
#include "ui/frame_link.h"

namespace hp::test {
namespace {

// Drives the parental corner by tapping its controls at fixed places and compares the outcome in
// the game's state, the settings file and the trace. The switches change sound and music under a
// shared rule and save at once; the online buttons check the network first, while the links do
// not. The two readers below turn the trace into plain lists, so that order and number are checked
// together. Most tests start directly in the corner, without passing through the menu.
constexpr double kSoundX = 384, kMusicX = 640, kSwitchY = 192;
// The buttons and the links stand in the same two columns as the switches, at 384 and 640, so
// their cases carry only an x.
constexpr double kButtonsY = 318, kLinkY = 400;

// The actions the corner reported ({"parent_corner":{"action":X}}), in order.
std::vector<std::string> corner_actions(const Scenario& s) {
  // Only payloads whose "parent_corner" is an object with an action are taken. The visit event
  // {"parent_corner":"enter"} holds plain text there and is left out, so tests of the controls
  // need not expect it.
  std::vector<std::string> out;
  for (const auto& a : s.trace_of("analytics")) {
    if (a["name"] != "other" || !a["payload"].is_string()) continue;
    // Parsing runs with exceptions turned off: text that is not JSON gives a discarded value,
    // which is not an object and is skipped by the next check.
    const auto p = nlohmann::json::parse(a["payload"].get<std::string>(), nullptr, false);
    if (p.is_object() && p.contains("parent_corner") && p["parent_corner"].is_object() &&
        p["parent_corner"].contains("action"))
      out.push_back(p["parent_corner"]["action"].get<std::string>());
  }
  return out;
}

// Lists each address the game asked to open, in order, so comparing with a one-element list also
// proves that it was opened only once.
std::vector<std::string> urls(const Scenario& s) {
  std::vector<std::string> out;
  for (const auto& u : s.trace_of("url")) out.push_back(u["url"].get<std::string>());
  return out;
}

// One tap on one switch: the state before it, the state after it, the events in the order sent,
// and whether the menu music is heard at the end.
struct SwitchCase {
  const char* name;
  int sound, music;  // saved before the visit
  double tap_x;      // which switch is tapped
  int sound_after, music_after;
  std::vector<std::string> events;
  bool menu_music;  // heard afterwards
};
// Lets a failure show the case's name instead of the raw bytes of the struct. It must stay in the
// struct's namespace to be found.
void PrintTo(const SwitchCase& c, std::ostream* os) {
  *os << c.name;
}

class CornerSwitches : public ::testing::TestWithParam<SwitchCase> {};

// The rule behind all the cases is that music cannot be on while sound is off. Each case checks
// the state, the pictures, the saved file, the events and the audio, and then starts again to see
// that the state was kept.
TEST_P(CornerSwitches, FollowTheirRulesAndSaveAtOnce) {
  const SwitchCase c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental", {{"sound", c.sound}, {"music", c.music}}));
  Game& g = s.game();
  // Read after the launch, because starting the game itself updates this file. A copy from before
  // the launch would differ even when the tap changes nothing.
  const auto saved_before = s.read_json("setting.json");
  // The picture number equals the setting: 0 for off and 1 for on.
  EXPECT_EQ(g.first<btnSound>()->image_index, c.sound);
  EXPECT_EQ(g.first<btnMusic>()->image_index, c.music);

  s.tap(c.tap_x, kSwitchY);
  s.step(12);

  EXPECT_EQ(g.g.sound, c.sound_after);
  EXPECT_EQ(g.g.music, c.music_after);
  EXPECT_EQ(g.first<btnSound>()->image_index, c.sound_after) << "the picture follows";
  EXPECT_EQ(g.first<btnMusic>()->image_index, c.music_after);
  EXPECT_EQ(g.first<btnSound>()->image_speed, 0) << "the switches never animate";
  std::string error;
  EXPECT_TRUE(s.session().platform().save_screenshot(
      Scenario::output_dir() / ("parental_corner_" + std::string(c.name) + ".png"), error))
      << error;
  const auto saved = s.read_json("setting.json");
  ASSERT_TRUE(saved.has_value());
  EXPECT_EQ((*saved)["sound"], c.sound_after);
  EXPECT_EQ((*saved)["music"], c.music_after);
  // Only the tap on music while sound is off has no events. There the whole file must be
  // unchanged, not just the two settings.
  if (c.events.empty()) {
    EXPECT_EQ(saved, saved_before) << "nothing changed, nothing saved";
  }
  EXPECT_EQ(corner_actions(s), c.events);
  EXPECT_EQ(g.audio().asset_playing("menu_snd"), c.menu_music);

  // The choice holds for the next start.
  s.end();
  // Launched without writing the settings again, so the values checked below can only come from
  // what the tap saved.
  Options o = s.options();
  o.launch = "rm_parental";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_parental"));
  EXPECT_EQ(s.game().g.sound, c.sound_after);
  EXPECT_EQ(s.game().g.music, c.music_after);
}

// From 1 and 1, a tap on sound first turns music off and reports "music", then turns sound off and
// reports "btn_sound", ending at 0 and 0. From 0 and 0, the same tap brings back sound alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CornerSwitches,
    ::testing::Values(
        // Sound off takes music with it first, as a tap on the music switch would.
        SwitchCase{"SoundOffWithMusicOn", 1, 1, kSoundX, 0, 0, {"music", "btn_sound"}, false},
        SwitchCase{"MusicWhileSoundIsOff", 0, 0, kMusicX, 0, 0, {}, false},
        SwitchCase{"SoundOnLeavesMusicOff", 0, 0, kSoundX, 1, 0, {"btn_sound"}, false},
        SwitchCase{"MusicOnBringsTheMenuMusic", 1, 0, kMusicX, 1, 1, {"music"}, true},
        SwitchCase{"MusicOffStopsIt", 1, 1, kMusicX, 1, 0, {"music"}, false},
        SwitchCase{"SoundOffWithMusicOff", 1, 0, kSoundX, 0, 0, {"btn_sound"}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching sound off also clears the music setting and nothing remembers that it was on. Sound on
// again is therefore silent until the music switch is tapped.
TEST(CornerSwitches, SoundBackOnNeedsTheMusicSwitchForTheMenuMusic) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental", {{"sound", 1}, {"music", 1}}));
  Game& g = s.game();
  EXPECT_TRUE(g.audio().asset_playing("menu_snd"));
  for (int i = 0; i < 2; ++i) {
    s.tap(kSoundX, kSwitchY);
    s.step(12);
  }
  EXPECT_EQ(g.g.sound, 1);
  EXPECT_EQ(g.g.music, 0);
  EXPECT_FALSE(g.audio().asset_playing("menu_snd"));
  s.tap(kMusicX, kSwitchY);
  s.step(12);
  EXPECT_TRUE(g.audio().asset_playing("menu_snd"));
  // Four events from three taps: the first tap sends two, since it switches music off before
  // sound.
  EXPECT_EQ(corner_actions(s),
            (std::vector<std::string>{"music", "btn_sound", "btn_sound", "music"}));
}

// A null address or event means that none is expected; the tests turn it into an empty list.
struct NetCase {
  const char* name;
  double x;
  bool network;
  const char* url;    // opened, or null
  const char* event;  // sent, or null
};
void PrintTo(const NetCase& c, std::ostream* os) {
  *os << c.name;
}

class CornerOnlineButtons : public ::testing::TestWithParam<NetCase> {};

// Offline, the tap brings only the "no_inet" dialog: nothing is opened, reported or saved. Online,
// it is the reverse, and the report comes after the opening.
TEST_P(CornerOnlineButtons, NeedTheNetworkAndReportAfterOpening) {
  const NetCase c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental"));
  Game& g = s.game();
  // Set after the launch and before the tap, so that only the button's own check sees the changed
  // network.
  g.device().set_network(c.network);
  s.tap(c.x, kButtonsY);
  s.step(12);
  EXPECT_EQ(g.exists<dlg>(), !c.network);
  if (!c.network) {
    s.step();
    EXPECT_EQ(g.first<dlg>()->name, "no_inet");
  }
  EXPECT_EQ(urls(s), c.url ? std::vector<std::string>{c.url} : std::vector<std::string>{});
  EXPECT_EQ(corner_actions(s),
            c.event ? std::vector<std::string>{c.event} : std::vector<std::string>{});
  const auto saved = s.read_json("setting.json");
  ASSERT_TRUE(saved.has_value());
  // Only a successful tap on the rating button stores "rate" as 1. A file without the key counts
  // as 0, so the cases where it was never written pass too.
  EXPECT_EQ(saved->value("rate", 0), c.network && std::string(c.name) == "RateOnline" ? 1 : 0);
  if (c.url) {
    // The event follows the opening.
    const auto trace = s.trace();
    // Both start at -1 so that an absent event fails the comparison: an event at -1 can never come
    // after the address. That the address was opened has been checked above.
    int64_t url_line = -1, event_line = -1;
    for (size_t i = 0; i < trace.size(); ++i) {
      if (trace[i]["type"] == "url") url_line = static_cast<int64_t>(i);
      if (trace[i]["type"] == "analytics" && trace[i]["payload"].is_string() &&
          trace[i]["payload"].get<std::string>().find(c.event) != std::string::npos)
        event_line = static_cast<int64_t>(i);
    }
    EXPECT_LT(url_line, event_line);
  }
}

// The desktop gets the Android addresses, as it does for the privacy and terms links.
INSTANTIATE_TEST_SUITE_P(
    Cases, CornerOnlineButtons,
    ::testing::Values(NetCase{"OtherAppsOnline", 384, true,
                              "https://huepals.example/apps?platform=android", "btn_other_game"},
                      NetCase{"OtherAppsOffline", 384, false, nullptr, nullptr},
                      NetCase{"RateOnline", 640, true, "https://huepals.example/store/android",
                              "btn_rate_us"},
                      NetCase{"RateOffline", 640, false, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct LinkCase {
  const char* name;
  PlatformType platform;
  double x;
  const char* url;
};
void PrintTo(const LinkCase& c, std::ostream* os) {
  *os << c.name;
}

class CornerLinks : public ::testing::TestWithParam<LinkCase> {};

// Launched through its own options because the platform has to be set before the game starts.
TEST_P(CornerLinks, OpenTheAddressOfThePlatformWithoutANetworkCheck) {
  const LinkCase c = GetParam();
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  Options o = s.options();
  o.platform = c.platform;
  o.launch = "rm_parental";
  ASSERT_TRUE(s.launch(o));
  ASSERT_TRUE(s.step_until_room("rm_parental", 900));
  s.step(40);
  Game& g = s.game();
  // Going offline makes the difference from the buttons visible: the address must still be opened
  // and no dialog may appear.
  g.device().set_network(false);
  const auto links = g.all<frame_link>();
  // Has to hold before the links are read by index. Their depths differ by one, which also fixes
  // which link comes first in the list.
  ASSERT_EQ(links.size(), 2u);
  EXPECT_EQ(links[0]->depth, -40);
  EXPECT_EQ(links[1]->depth, -41);
  EXPECT_EQ(links[0]->y, kLinkY) << "the links are not moved to the edges";
  s.tap(c.x, kLinkY);
  s.step(12);
  EXPECT_EQ(urls(s), std::vector<std::string>{c.url});
  EXPECT_FALSE(g.exists<dlg>());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CornerLinks,
    ::testing::Values(LinkCase{"PrivacyOnTheDesktop", PlatformType::Desktop, 384,
                               "https://huepals.example/privacy?platform=android"},
                      LinkCase{"TermsOnTheDesktop", PlatformType::Desktop, 640,
                               "https://huepals.example/terms?platform=android"},
                      LinkCase{"PrivacyOnIos", PlatformType::Ios, 384,
                               "https://huepals.example/privacy?platform=ios"},
                      LinkCase{"TermsOnIos", PlatformType::Ios, 640,
                               "https://huepals.example/terms?platform=ios"}),
    [](const auto& info) { return std::string(info.param.name); });

// Going home must happen once however it is asked for. A repeated key press could otherwise send a
// second event or start the menu twice.
TEST(CornerWayBack, TheBackKeyAndTheBackButtonBothLeadHomeOnce) {
  for (bool key : {true, false}) {
    Scenario s;
    ASSERT_TRUE(s.launch_on("rm_parental"));
    Game& g = s.game();
    if (key) {
      g.input().queue_key(Key::Back, true);
      s.step();
      g.input().queue_key(Key::Back, false);
      // The release must come between the presses, since a key that is still held would not count
      // as pressed again. By this step the way home has already begun.
      g.input().queue_key(Key::Back, true);  // a second press changes nothing
      s.step();
    } else {
      const btnBackParental* b = g.first<btnBackParental>();
      s.tap(b->x, b->y);
    }
    ASSERT_TRUE(s.step_until_room("rm_menu", 90)) << (key ? "key" : "button");
    EXPECT_EQ(corner_actions(s), std::vector<std::string>{"btn_home"});
    // The game was launched straight into the corner, so the menu started by the way back is the
    // only one to count.
    int menus = 0;
    for (const auto& r : s.rooms_started()) menus += r == "rm_menu";
    EXPECT_EQ(menus, 1);
  }
}

// The saved count is 2 and the launch raises it to 3, which is the number reported. It is sent
// once, before the "enter" of the first visit; the second visit sends "enter" alone.
TEST(CornerVisits, TheFirstVisitReportsTheLaunchCountBeforeEnter) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental", {{"run", 2}}));  // this is the third launch
  Game& g = s.game();
  // Leaves the corner and returns within the same run, so the second visit shows that the
  // first-visit report is not repeated.
  room_goto_ext(g, rm_menu, kCut, true);
  ASSERT_TRUE(s.step_until_room("rm_menu"));
  room_goto_ext(g, rm_parental, kCut, true);
  ASSERT_TRUE(s.step_until_room("rm_parental"));
  std::vector<std::string> visits;
  // Searches the payload text instead of using corner_actions, which leaves out visit events
  // because they carry no action.
  for (const auto& a : s.trace_of("analytics"))
    if (a["name"] == "other" && a["payload"].is_string() &&
        a["payload"].get<std::string>().find("parent_corner") != std::string::npos)
      visits.push_back(a["payload"].get<std::string>());
  EXPECT_EQ(visits, (std::vector<std::string>{R"({"parent_corner":{"first_enter":"3"}})",
                                              R"({"parent_corner":"enter"})",
                                              R"({"parent_corner":"enter"})"}));
  // The flag is on disk as well, so the first visit stays recorded after this run ends.
  const auto flags = s.read_json("metrica.json");
  ASSERT_TRUE(flags.has_value());
  EXPECT_EQ((*flags)["first_enter_pc"], true);
}

}  // namespace
}  // namespace hp::test
