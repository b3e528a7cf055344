// The ad placement's banner with the desktop's test ads: when it is asked for, shown, kept and
// hidden as the child moves between screens, what the analytics controller hears, and the
// frame drawn around it.
#include <gtest/gtest.h>

#include "services/metrica_controller.h"
#include "tests/ads/ad_run.h"

namespace hp::test {
namespace {

// The ad placement is made in frame 0; the banner is asked for 5 seconds later.
constexpr int64_t kFirstRequest = 149;

// Steps until the banner has loaded (the answer arrives load_frames after the request).
bool wait_for_banner(AdRun& run, int limit = 400) {
  for (int i = 0; i < limit && !run.med().ini_banner; ++i) run.s.step();
  return run.med().ini_banner;
}

// Whether any vertex of the window layer has the frame's colour.
bool frame_drawn(AdRun& run) {
  for (const Vertex& v : run.game().draw().frame().window.vertices)
    if (v.color.r == 233 && v.color.g == 255 && v.color.b == 166) return true;
  return false;
}

TEST(Banner, FollowsTheChildFromTheMenuThroughTheGamesAndBack) {
  AdRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(wait_for_banner(run));
  run.s.step(20);
  // Loaded while on the menu: looked at, but not shown there.
  EXPECT_FALSE(run.ads().banner_shown());
  EXPECT_TRUE(run.counters().empty());

  // Entering a game screen from the menu shows it 40 frames after the screen starts.
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  const int64_t entered = run.room_started("rm_g1_fillTruck");
  run.step_to(entered + 39);
  EXPECT_FALSE(run.ads().banner_shown());
  run.step();
  EXPECT_TRUE(run.ads().banner_shown());
  EXPECT_EQ(run.calls("set_banner_position").back(), entered + 40);
  EXPECT_EQ(run.call_args("set_banner_position").back(), nlohmann::json({1, 4}));
  EXPECT_EQ(run.med().xx_pad, 1280 - 320);
  EXPECT_EQ(run.med().yy_pad, 0);
  EXPECT_EQ(run.counters(),
            (std::vector<std::string>{"{\"before_banner\":\"1\"}", "{\"show_banner\":\"1\"}"}));

  // From one game to the next, through the intermediate screen, it stays on every frame.
  room_goto_ext(run.game(), rm_g2_findColor, kPush, true);
  for (int i = 0; i < 60 && run.s.room() != "rm_g2_findColor"; ++i) {
    run.s.step();
    EXPECT_TRUE(run.ads().banner_shown()) << "frame " << run.frame() << " in " << run.s.room();
  }
  run.s.step(60);
  EXPECT_TRUE(run.ads().banner_shown());
  EXPECT_EQ(run.counters().size(), 2u) << "no second before_banner or show_banner, no hiding";

  // Hidden while the level-complete screen is up, and looked at again a frame after it goes.
  run.med().user_event(mediation::kHideBanner);
  EXPECT_FALSE(run.ads().banner_shown());
  // Hiding a banner that is not visible sends nothing.
  run.med().user_event(mediation::kHideBanner);
  run.med().alarm[mediation::kCheckBanner] = 1;
  run.s.step();
  EXPECT_TRUE(run.ads().banner_shown());
  EXPECT_EQ(run.counters(),
            (std::vector<std::string>{"{\"before_banner\":\"1\"}", "{\"show_banner\":\"1\"}",
                                      "{\"after_banner\":\"1\"}", "{\"before_banner\":\"2\"}",
                                      "{\"show_banner\":\"2\"}"}));

  // Back to the menu: hidden as the game screen ends.
  ASSERT_TRUE(run.go(rm_menu));
  EXPECT_FALSE(run.ads().banner_shown());
  EXPECT_EQ(run.counters().back(), "{\"after_banner\":\"2\"}");
  EXPECT_FALSE(run.game().first<metrica_controller>()->banner_vis);
  run.s.step(60);
  EXPECT_FALSE(run.ads().banner_shown());
}

TEST(Banner, AGameScreenEnteredBeforeTheBannerLoadsShowsItWhenItArrives) {
  AdRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.go(rm_g2_findColor));
  ASSERT_TRUE(wait_for_banner(run));
  const int64_t loaded = run.frame();
  run.step_to(loaded + 8);
  EXPECT_FALSE(run.ads().banner_shown());
  run.step();  // ten frames after the load: the banner check positions and shows it
  EXPECT_TRUE(run.ads().banner_shown());
}

struct FailCase {
  const char* name;
  int load_frames;
};

class FailingBanner : public ::testing::TestWithParam<FailCase> {};

TEST_P(FailingBanner, IsReportedAndAskedForAgainEveryFifteenSeconds) {
  const FailCase c = GetParam();
  AdRun run;
  ASSERT_TRUE(run.start(
      {{"ads_test_banner_fills", false}, {"ads_test_banner_load_frames", c.load_frames}}));
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  const int64_t first_answer = kFirstRequest + c.load_frames;
  const int64_t second_request = first_answer + 449;
  const int64_t second_answer = second_request + c.load_frames;
  run.step_to(second_answer + 449);
  EXPECT_EQ(run.calls("add_banner"),
            (std::vector<int64_t>{kFirstRequest, second_request, second_answer + 449}));
  EXPECT_EQ(run.call_args("add_banner").front(), nlohmann::json({""}));
  EXPECT_EQ(run.counters(),
            (std::vector<std::string>{"{\"no_fill\":\"banner\"}", "{\"no_fill\":\"banner\"}"}));
  EXPECT_FALSE(run.med().ini_banner);
  EXPECT_FALSE(run.ads().banner_shown());
  EXPECT_FALSE(frame_drawn(run));
}

INSTANTIATE_TEST_SUITE_P(Loads, FailingBanner,
                         ::testing::Values(FailCase{"AnswersNextFrame", 1},
                                           FailCase{"AnswersInOneAndAHalfSeconds", 45}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CheckCase {
  const char* name;
  bool request_pending;
};

class BannerCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(BannerCheck, FindingNoBannerAsksForOneAtOnceUnlessARequestIsPending) {
  const CheckCase c = GetParam();
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_test_banner_fills", false}, {"ads_test_banner_load_frames", 1}}));
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  run.step_to(kFirstRequest + 5);  // the first request failed; the retry is pending
  // A stray success: the placement believes in a banner the service does not have.
  run.notify(ad_note("banner", "load", 1));
  run.s.step();
  ASSERT_TRUE(run.med().ini_banner);
  if (!c.request_pending) run.med().alarm[mediation::kRequestBanner] = -1;
  run.med().alarm[mediation::kCheckBanner] = 1;
  run.s.step();
  EXPECT_EQ(run.med().ini_banner, c.request_pending);
  const size_t before = run.calls("add_banner").size();
  run.s.step();
  EXPECT_EQ(run.calls("add_banner").size(), before + (c.request_pending ? 0 : 1));
  EXPECT_FALSE(run.ads().banner_shown());
}

INSTANTIATE_TEST_SUITE_P(Requests, BannerCheck,
                         ::testing::Values(CheckCase{"Pending", true}, CheckCase{"None", false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct NoteCase {
  const char* name;
  nlohmann::json note;
  bool banner, inter;  // ini_banner and int_load afterwards
};

class Notifications : public ::testing::TestWithParam<NoteCase> {};

TEST_P(Notifications, OnlyTheAdServicesOwnAreHeard) {
  const NoteCase c = GetParam();
  AdRun run;
  ASSERT_TRUE(run.start());
  run.notify(c.note);
  run.s.step();
  EXPECT_EQ(run.med().ini_banner, c.banner);
  EXPECT_EQ(run.med().int_load, c.inter);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Notifications,
    ::testing::Values(
        NoteCase{"BannerLoaded", ad_note("banner", "load", 1), true, false},
        NoteCase{"InterLoaded", ad_note("inter", "load", 1), false, true},
        NoteCase{"StatusAsTruth",
                 {{"id", kAdServiceId}, {"type", "inter"}, {"action", "load"}, {"sta", true}},
                 false,
                 true},
        NoteCase{"AnotherId",
                 {{"id", "remote_config"}, {"type", "banner"}, {"action", "load"}, {"sta", 1}},
                 false,
                 false},
        NoteCase{"NoId", {{"type", "inter"}, {"action", "load"}, {"sta", 1}}, false, false},
        NoteCase{"IdNotText",
                 {{"id", 7}, {"type", "inter"}, {"action", "load"}, {"sta", 1}},
                 false,
                 false},
        NoteCase{"NoStatus",
                 {{"id", kAdServiceId}, {"type", "banner"}, {"action", "load"}},
                 false,
                 false},
        NoteCase{"NotAMap", "banner load", false, false},
        NoteCase{"AClick", ad_note("banner", "click", 1), false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BannerFrame, IsDrawnOnlyWhileTheBannerIsOnDisplay) {
  AdRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(wait_for_banner(run));
  run.s.step();
  EXPECT_FALSE(frame_drawn(run)) << "loaded, but not on the menu";
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  run.s.step(45);
  ASSERT_TRUE(run.ads().banner_shown());
  EXPECT_TRUE(frame_drawn(run));
  run.med().user_event(mediation::kHideBanner);
  run.s.step();
  EXPECT_FALSE(frame_drawn(run));
}

TEST(BannerFrame, IsAHardBorderAndABevelledFringeFadingOutwards) {
  AdRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  ASSERT_TRUE(wait_for_banner(run));
  run.s.step(12);
  ASSERT_TRUE(run.ads().banner_shown());
  // At 1280 x 720 the banner is 320 x 50 at (960, 0): one pixel of border, five of fringe.
  const double l = 959, t = -1, r = 1281, b = 51, s = 5;
  struct Point {
    double x, y;
    int alpha;
  };
  std::vector<Point> seen;
  for (const Vertex& v : run.game().draw().frame().window.vertices)
    if (v.color.r == 233 && v.color.g == 255 && v.color.b == 166)
      seen.push_back({v.x, v.y, v.color.a});
  const auto has = [&](double x, double y, int alpha) {
    for (const Point& p : seen)
      if (std::abs(p.x - x) < 0.01 && std::abs(p.y - y) < 0.01 && p.alpha == alpha) return true;
    return false;
  };
  const int fringe = 51;  // 0.2 of full opacity
  const std::vector<Point> expected = {
      {l, t, 255},
      {r, t, 255},
      {r, b, 255},
      {l, b, 255},
      {l - s, t - s / 2, fringe},
      {l - s / 2, t - s, fringe},
      {r + s / 2, t - s, fringe},
      {r + s, t - s / 2, fringe},
      {r + s, b + s / 2, fringe},
      {r + s / 2, b + s, fringe},
      {l - s / 2, b + s, fringe},
      {l - s, b + s / 2, fringe},
  };
  for (const Point& p : expected) EXPECT_TRUE(has(p.x, p.y, p.alpha)) << p.x << "," << p.y;
  // The fringe is one strip: no point of the frame lies farther out than s.
  for (const Point& p : seen) {
    EXPECT_GE(p.x, l - s);
    EXPECT_LE(p.x, r + s);
    EXPECT_GE(p.y, t - s);
    EXPECT_LE(p.y, b + s);
  }
}

TEST(AdFreeEdition, SwitchesAdsOffAndNeverAsksTheServiceForAnything) {
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_free_edition", true}}));
  EXPECT_EQ(run.game().globals_json()["ad"], 0);
  EXPECT_EQ(run.game().ads, nullptr);
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  run.step_to(1000);
  EXPECT_TRUE(run.s.trace_of("ad").empty());
  EXPECT_TRUE(run.counters().empty());
  EXPECT_FALSE(frame_drawn(run));
  run.med().user_event(mediation::kShowInterstitial);
  run.med().user_event(mediation::kShowBanner);
  run.s.step();
  EXPECT_TRUE(run.s.trace_of("ad").empty());
}

TEST(AdFreeEdition, TheUsualEditionHasAdsOnAndInitialisesTheServiceWithItsSettings) {
  AdRun run;
  ASSERT_TRUE(run.start());
  EXPECT_EQ(run.game().globals_json()["ad"], 1);
  EXPECT_EQ(run.med().b_width, 320);
  EXPECT_EQ(run.med().b_height, 50);
  const auto state = run.game().state_json();
  bool described = false;
  for (const auto& e : state["entities"])
    if (e["type"] == "mediation") {
      described = true;
      EXPECT_EQ(e["fields"]["banner_rooms"],
                nlohmann::ordered_json({"rm_g0_training", "rm_g1_fillTruck", "rm_g2_findColor",
                                "rm_g3_fillBoxes", "rm_g4_drinkColors"}));
      EXPECT_EQ(e["fields"]["cb_obj"], nullptr);
      EXPECT_EQ(e["fields"]["cb_ev"], nullptr);
      EXPECT_EQ(e["x"], 1);
      EXPECT_EQ(e["depth"], -1);
    }
  EXPECT_TRUE(described);
}

struct PlatformCase {
  const char* name;
  PlatformType platform;
  nlohmann::json init;  // the arguments the ad service is initialised with
};

class AdServiceInit : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(AdServiceInit, GetsTheApplicationSettingsOfItsPlatformOnce) {
  const PlatformCase c = GetParam();
  Scenario s;
  s.write_file("setting.json", R"({"lang":"en","run":1})");
  Options o = s.options();
  o.platform = c.platform;
  ASSERT_TRUE(s.launch(o));
  // The phones start the controllers once the logo and the platform's files are ready.
  s.game().post({{"id", "assets_copy"}});
  for (int i = 0; i < 600 && !s.game().exists<mediation>(); ++i) s.step();
  ASSERT_TRUE(s.game().exists<mediation>());
  s.step(30);
  std::vector<nlohmann::json> init;
  for (const auto& t : s.trace_of("ad"))
    if (t["call"] == "init") init.push_back(t["args"]);
  EXPECT_EQ(init, (std::vector<nlohmann::json>{c.init}));
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, AdServiceInit,
    ::testing::Values(PlatformCase{"Desktop",
                                   PlatformType::Desktop,
                                   {"5e2a9c41b", 0, "k3m8q2x7v1n4p6r9", "t5w2y8z1c4f7h3j6", ""}},
                      PlatformCase{"Android",
                                   PlatformType::Android,
                                   {"5e2a9c41b", 0, "k3m8q2x7v1n4p6r9", "t5w2y8z1c4f7h3j6", ""}},
                      PlatformCase{"Ios",
                                   PlatformType::Ios,
                                   {"a7d30f26e", 0, "b9c2e4g6i8k1m3o5", "q7s9u2w4y6a8c1e3", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace hp::test
