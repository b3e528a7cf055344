// The desktop's test ads as a player meets them: the banner's place in any window, the
// interstitial that takes every touch and key until it is closed, the settings of the test
// service, and screenshots for people to look at.
#include <gtest/gtest.h>

#include <cmath>

#include "input/mtObj.h"
#include "runtime/settings.h"
#include "tests/ads/ad_run.h"

namespace hp::test {
namespace {

// ---------------------------------------------------------------- settings

struct SettingsCase {
  // The settings put in and what must come out. The close delay is set in seconds but read as
  // frames, 30 to the second: 1.5 becomes 45.
  const char* name;
  nlohmann::json values;
  int banner_frames, inter_frames, close_frames;
  bool banner_fills, inter_fills, show_fails;
};

class TestServiceSettings : public ::testing::TestWithParam<SettingsCase> {};

// No game runs here: the values go straight into a ProductSettings, and what
// DesktopAdsSettings::from makes of them is compared field by field.
TEST_P(TestServiceSettings, AreReadWithLimitsAndDefaults) {
  const SettingsCase c = GetParam();
  ProductSettings s;
  for (const auto& [k, v] : c.values.items()) s.set(k, v);
  const DesktopAdsSettings d = DesktopAdsSettings::from(s);
  EXPECT_EQ(d.banner_load_frames, c.banner_frames);
  EXPECT_EQ(d.inter_load_frames, c.inter_frames);
  EXPECT_EQ(d.close_frames, c.close_frames);
  EXPECT_EQ(d.banner_fills, c.banner_fills);
  EXPECT_EQ(d.inter_fills, c.inter_fills);
  EXPECT_EQ(d.show_fails, c.show_fails);
}

// Load times below one frame are raised to 1. The close delay is held between 0 and 5 seconds, so
// 60 gives 150 frames and -1 gives 0. The number 0 turns a switch off, while text in place of a
// number or a switch leaves the default.
INSTANTIATE_TEST_SUITE_P(
    Values, TestServiceSettings,
    ::testing::Values(
        SettingsCase{"Missing", nlohmann::json::object(), 30, 60, 90, true, true, false},
        SettingsCase{"Given",
                     {{"ads_test_banner_load_frames", 12},
                      {"ads_test_inter_load_frames", 7},
                      {"ads_test_close_delay", 1.5},
                      {"ads_test_banner_fills", false},
                      {"ads_test_inter_fills", 0},
                      {"ads_test_show_fails", true}},
                     12,
                     7,
                     45,
                     false,
                     false,
                     true},
        SettingsCase{"AnswersNeverInTheSameFrame",
                     {{"ads_test_banner_load_frames", 0}, {"ads_test_inter_load_frames", -4}},
                     1,
                     1,
                     90,
                     true,
                     true,
                     false},
        SettingsCase{"CloseDelayAtMostFiveSeconds",
                     {{"ads_test_close_delay", 60}},
                     30,
                     60,
                     150,
                     true,
                     true,
                     false},
        SettingsCase{
            "CloseDelayNotNegative", {{"ads_test_close_delay", -1}}, 30, 60, 0, true, true, false},
        SettingsCase{"WrongTypesKeepTheDefaults",
                     {{"ads_test_close_delay", "long"},
                      {"ads_test_banner_load_frames", "x"},
                      {"ads_test_banner_fills", "no"}},
                     30,
                     60,
                     90,
                     true,
                     true,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TestServiceSettings, TheShippedFileDocumentsEveryOneAndKeepsAdsOn) {
  ProductSettings s;
  std::string error;
  ASSERT_TRUE(
      s.load_defaults(std::filesystem::path(HUEPALS_DATA_DIR) / "config/product.json", error))
      << error;
  // A missing name is reported by itself and the loop goes on, so one run lists every gap.
  for (const char* name :
       {"ads_free_edition", "ads_app_android", "ads_app_ios", "ads_test_banner_load_frames",
        "ads_test_inter_load_frames", "ads_test_banner_fills", "ads_test_inter_fills",
        "ads_test_show_fails", "ads_test_close_delay", "ads_test_cmp"})
    EXPECT_TRUE(s.has(name)) << name;
  // The fallback is true, so a false has to come from the file.
  EXPECT_FALSE(s.get_bool("ads_free_edition", true));
  const DesktopAdsSettings d = DesktopAdsSettings::from(s);
  EXPECT_TRUE(d.banner_fills && d.inter_fills && !d.show_fails);
  EXPECT_LE(d.close_frames, 150);
  EXPECT_TRUE(d.cmp_actions.empty());
}

// ---------------------------------------------------------------- the interstitial

struct Pad : mtObj {
  HP_ENTITY(Pad)
  std::vector<std::string> log;
  // The log keeps the order of events, so a test can tell a complete touch from a press or a
  // release alone.
  void on_press() override { log.push_back("press"); }
  void on_release_anywhere() override { log.push_back("release"); }
};

// Each test begins with an interstitial loaded but not yet shown, and with a pad on the menu that
// records touches getting through to the game.
class OnShow : public ::testing::Test {
 protected:
  void SetUp() override {
    // A close delay of 2 seconds is 60 frames, hence the `shown + 60` in the tests.
    ASSERT_TRUE(run.start({{"ads_test_inter_load_frames", 1}, {"ads_test_close_delay", 2}}));
    pad = run.game().create_at_depth<Pad>(512, 287, -50000);
    pad->mask_index = run.s.solid_image(200, 200);
    run.game().ads->load_interstitial();
    // Two frames let the one-frame load finish. A show before that would be answered with a
    // failure, as in the NotLoaded case of Showing.
    run.s.step(2);
  }
  // Runs no frame itself: `shown` is the frame number at the moment of the request, and the tests
  // count the close delay from it.
  void show() {
    run.game().ads->show_interstitial("");
    shown = run.frame();
  }
  Input& in() { return run.game().input(); }
  // The close button's box is in window pixels but tap() takes room units, so its centre is
  // converted first.
  void tap_close() {
    const DesktopAds::Box b = run.ads().close_box();
    double x = 0, y = 0;
    run.game().window_to_room(b.x + b.w / 2, b.y + b.h / 2, x, y);
    run.s.tap(x, y);
  }
  AdRun run;
  Pad* pad = nullptr;
  int64_t shown = 0;
};

// The same spot is tapped under the interstitial and again after it closes. The second part proves
// that the pad can be hit there, so the empty log before it means that the touches were held back.
TEST_F(OnShow, ATapUnderTheInterstitialReachesNothingAndOneAfterItClosesDoes) {
  show();
  ASSERT_TRUE(run.ads().interstitial_up());
  run.s.tap(512, 287);
  run.s.tap(512, 287, 3, 4);  // another finger, held a while
  EXPECT_TRUE(pad->log.empty());
  run.step_to(shown + 60);
  tap_close();
  run.s.step();
  ASSERT_FALSE(run.ads().interstitial_up());
  run.s.tap(512, 287);
  EXPECT_EQ(pad->log, (std::vector<std::string>{"press", "release"}));
}

// The finger is down, and a frame has run, before the interstitial comes up. Its move and lift
// must still reach the game, or the pad would be left with a press and no release.
TEST_F(OnShow, ATouchThatBeganBeforeTheShowStaysWithTheGame) {
  ASSERT_TRUE(in().queue_touch(0, Input::Phase::Down, 512, 287));
  run.s.step();
  show();
  ASSERT_TRUE(in().queue_touch(0, Input::Phase::Move, 520, 290));
  ASSERT_TRUE(in().queue_touch(0, Input::Phase::Up, 520, 290));
  run.s.step(2);
  EXPECT_EQ(pad->log, (std::vector<std::string>{"press", "release"}));
  EXPECT_TRUE(run.ads().interstitial_up());
}

// No frame runs between these calls: will_be_down() and the results of queue_touch() already count
// what was queued a moment ago. The caller can thus keep its downs and ups paired, even for a
// touch the game will not see.
TEST_F(OnShow, ATouchItTookIsHeldByItAsFarAsTheDriverKnows) {
  show();
  ASSERT_TRUE(in().queue_touch(2, Input::Phase::Down, 100, 100));
  EXPECT_TRUE(in().will_be_down(2));
  EXPECT_FALSE(in().queue_touch(2, Input::Phase::Down, 100, 100)) << "already down";
  EXPECT_TRUE(in().queue_touch(2, Input::Phase::Move, 110, 100));
  EXPECT_TRUE(in().queue_touch(2, Input::Phase::Up, 110, 100));
  EXPECT_FALSE(in().will_be_down(2));
  EXPECT_FALSE(in().queue_touch(2, Input::Phase::Up, 110, 100)) << "not down any more";
  run.s.step();
  // Neither the start nor the end of the touch became visible to the game.
  EXPECT_FALSE(in().point(2).started);
  EXPECT_FALSE(in().point(2).ended);
}

// The first press comes before the close delay is over and does nothing; the second comes after it
// and closes the interstitial. The dialog trace would show a back key that got through to the
// menu.
TEST_F(OnShow, TheBackKeyIsTakenAndClosesItOnlyOnceTheCloseButtonIsShown) {
  show();
  in().queue_key(Key::Back, true);
  in().queue_key(Key::Back, false);
  run.s.step(2);
  EXPECT_TRUE(run.ads().interstitial_up());
  EXPECT_TRUE(run.s.trace_of("dialog").empty()) << "the menu never saw the back key";
  run.step_to(shown + 60);
  in().queue_key(Key::Back, true);
  // The press closes it as it is queued, before another frame runs. The release then arrives with
  // the interstitial gone, and must not open the menu's dialog either.
  EXPECT_FALSE(run.ads().interstitial_up());
  in().queue_key(Key::Back, false);
  run.s.step(2);
  EXPECT_TRUE(run.s.trace_of("dialog").empty());
}

// A grown-up's thumb: a tap 28 dp to the side of the close button's centre still closes it
// (the button is at least 64 dp across), and the tap lands in the window, not off its edge.
TEST_F(OnShow, TheCloseButtonTakesAThumbNearItsEdge) {
  show();
  run.step_to(shown + 60);
  const double dp = run.game().device().density();
  const DesktopAds::Box b = run.ads().close_box();
  EXPECT_GE(b.x, 0);
  EXPECT_GE(b.y, 0);
  double x = 0, y = 0;
  // 28 dp to the left and 28 dp down is about 39.6 dp from the centre. A round touch area of 32 dp
  // radius would miss that, so the corners of the button have to respond too.
  run.game().window_to_room(b.x + b.w / 2 - 28 * dp, b.y + b.h / 2 + 28 * dp, x, y);
  run.s.tap(x, y);
  run.s.step();
  EXPECT_FALSE(run.ads().interstitial_up());
}

// The tap comes before the close button appears, so it falls on the ad itself. The empty "url"
// trace shows that no page was opened.
TEST_F(OnShow, ATapOnTheAdIsAClickThatOpensNothing) {
  show();
  run.s.tap(512, 287);
  run.s.step();
  EXPECT_TRUE(run.s.trace_of("url").empty());
  EXPECT_TRUE(run.ads().interstitial_up());
}

// `show_fails` makes the service refuse even a loaded interstitial, and `loaded` tells whether the
// test loads one first. `up` is therefore true just for a loaded one with a working service.
struct ShowCase {
  const char* name;
  bool show_fails;
  bool loaded;
  bool up;  // the interstitial covers the screen afterwards
};

class Showing : public ::testing::TestWithParam<ShowCase> {};

// The ad service's notifications as an entity hears them.
struct Recorder : Entity {
  HP_ENTITY(Recorder)
  std::vector<nlohmann::json> seen;
  // is_object() is asked first because value() throws on JSON that is not an object. Notifications
  // with another id are passed over.
  void on_async(const nlohmann::json& n) override {
    if (n.is_object() && n.value("id", "") == kAdServiceId) seen.push_back(n);
  }
  void on_draw() override {}
};

// Whatever is asked, exactly one answer follows the show, heard in the next frame.
TEST_P(Showing, AnswersTheShowOnTheNextFrame) {
  const ShowCase c = GetParam();
  AdRun run;
  ASSERT_TRUE(
      run.start({{"ads_test_inter_load_frames", 1}, {"ads_test_show_fails", c.show_fails}}));
  if (c.loaded) {
    run.game().ads->load_interstitial();
    run.s.step(2);
  }
  // Made after the load was answered, so that answer is not in its list. The whole list is
  // compared below, so a second answer to the show would fail the test.
  Recorder* r = run.game().create<Recorder>(0, 0);
  run.game().ads->show_interstitial("");
  EXPECT_EQ(run.ads().interstitial_up(), c.up);
  run.s.step();
  EXPECT_EQ(r->seen, (std::vector<nlohmann::json>{ad_note("inter", "show", c.up ? 1 : 0)}));
  // A shown interstitial is used up: showing again fails.
  r->seen.clear();
  // In the Loaded case the first interstitial still covers the screen here, and the new request is
  // answered with 0 all the same.
  run.game().ads->show_interstitial("");
  run.s.step();
  EXPECT_EQ(r->seen, (std::vector<nlohmann::json>{ad_note("inter", "show", 0)}));
}

INSTANTIATE_TEST_SUITE_P(Cases, Showing,
                         ::testing::Values(ShowCase{"Loaded", false, true, true},
                                           ShowCase{"NotLoaded", false, false, false},
                                           ShowCase{"FailingService", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConsentNotifications, AreSentOnceAfterInitialisationInTheirOrder) {
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_test_cmp", {"age_gate", "consent_get"}}}));
  // Asked for the age gate, the menu gives way to it at once.
  ASSERT_TRUE(run.s.step_until_room("rm_age_input", 5));
  // Made after the run has started, to hear the answers to the init call below in the order of
  // `ads_test_cmp`. Running three frames leaves room for an unwanted repeat to show up.
  Recorder* r = run.game().create<Recorder>(0, 0);
  run.game().ads->init("k", 0, "a", "b", "");
  run.s.step(3);
  EXPECT_EQ(r->seen, (std::vector<nlohmann::json>{ad_note("cmp", "age_gate", 1),
                                                  ad_note("cmp", "consent_get", 1)}));
  EXPECT_EQ(run.game().ads->read_consent(), 0);
  run.game().ads->set_age(14);
  EXPECT_EQ(run.ads().age(), 14);
  // The trace keeps the arguments as a list, hence {14}. The last call is the one made just above.
  EXPECT_EQ(run.call_args("set_age").back(), nlohmann::json({14}));
}

// ---------------------------------------------------------------- the banner in any window

struct WindowCase {
  // The expected x is the port's right edge less the banner's 320 pixels: 1280 - 320 = 960. With
  // bars the edge moves inwards: in the 1600 pixel window it lies at 1476, which gives 1156. In
  // the 800 x 800 window the port is 800 / 1.28 = 625 high, so it starts at (800 - 625) / 2 =
  // 87.5.
  const char* name;
  int w, h;
  double x, y;  // the banner's top-left in window pixels
};

class BannerPlace : public ::testing::TestWithParam<WindowCase> {};

// The frame's hard border: the box of the frame's fully opaque vertices.
DesktopAds::Box frame_box(Game& g) {
  // The limits start inside out, so the first matching vertex sets all four. With no match the
  // width and height come out as -2e9, which fails the caller's checks.
  double l = 1e9, t = 1e9, r = -1e9, b = -1e9;
  // The frame is recognised by its colour. The alpha of 255 leaves out the fringe, which has the
  // same colour but is partly transparent.
  for (const Vertex& v : g.draw().frame().window.vertices)
    if (v.color.r == 233 && v.color.g == 255 && v.color.b == 166 && v.color.a == 255) {
      l = std::min<double>(l, v.x);
      t = std::min<double>(t, v.y);
      r = std::max<double>(r, v.x);
      b = std::max<double>(b, v.y);
    }
  return {l, t, r - l, b - t};
}

TEST_P(BannerPlace, SitsAtTheTopRightOfThePortWithItsFrameAroundIt) {
  const WindowCase c = GetParam();
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_test_banner_load_frames", 1}}, c.w, c.h));
  ASSERT_TRUE(run.go(rm_g2_findColor));
  for (int i = 0; i < 300 && !run.ads().banner_shown(); ++i) run.s.step();
  ASSERT_TRUE(run.ads().banner_shown());
  // One more frame, so that the vertices read below were drawn with the banner already up.
  run.s.step();
  const DesktopAds::Box b = run.ads().banner_box();
  EXPECT_NEAR(b.x, c.x, 0.5);
  EXPECT_NEAR(b.y, c.y, 0.5);
  // The size is the same in every window of the list: the banner is not scaled with the game.
  EXPECT_EQ(b.w, 320);
  EXPECT_EQ(b.h, 50);
  const DesktopAds::Box f = frame_box(run.game());
  // The border lies one pixel outside the banner on each side: for a banner at 960 it starts at
  // 959 and is 322 wide.
  EXPECT_NEAR(f.x, b.x - 1, 0.5);
  EXPECT_NEAR(f.y, b.y - 1, 0.5);
  EXPECT_NEAR(f.w, b.w + 2, 1);
  EXPECT_NEAR(f.h, b.h + 2, 1);

  // The case's name goes into the file name, so the windows do not overwrite each other's picture.
  std::string error;
  const auto file = Scenario::output_dir() / ("ads_banner_" + std::string(c.name) + ".png");
  EXPECT_TRUE(run.game().platform().save_screenshot(file, error)) << error;
}

INSTANTIATE_TEST_SUITE_P(Windows, BannerPlace,
                         ::testing::Values(WindowCase{"Wide16x9", 1280, 720, 960, 0},
                                           WindowCase{"Standard4x3", 1024, 768, 704, 0},
                                           // 2.5 : 1 at most: bars left and right
                                           WindowCase{"LetterboxedWide", 1600, 540, 1156, 0},
                                           // 1.28 : 1 at least: bars above and below
                                           WindowCase{"LetterboxedSquare", 800, 800, 480, 87.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BannerTouches, ATapOnTheBannerIsItsOwnAndElsewhereTheGamesAsBefore) {
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_test_banner_load_frames", 1}}));
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  for (int i = 0; i < 300 && !run.ads().banner_shown(); ++i) run.s.step();
  ASSERT_TRUE(run.ads().banner_shown());
  // The pad reaches under the banner and out to its left, so both taps below fall on it and the
  // banner alone makes the difference. At 1.25 pixels to the unit, window x 1100 is room x 880,
  // and 945 is 756.
  Pad* under = run.game().create_at_depth<Pad>(900, 20, -50000);
  under->mask_index = run.s.solid_image(300, 40);
  Recorder* r = run.game().create<Recorder>(0, 0);
  double x = 0, y = 0;
  run.game().window_to_room(1100, 25, x, y);  // on the banner
  run.s.tap(x, y);
  run.s.step();
  EXPECT_TRUE(under->log.empty());
  EXPECT_EQ(r->seen, (std::vector<nlohmann::json>{ad_note("banner", "click", 1)}));
  // The banner starts at 960, so 945 is clear of it and of the frame around it.
  run.game().window_to_room(945, 25, x, y);  // left of it
  run.s.tap(x, y);
  EXPECT_EQ(under->log, (std::vector<std::string>{"press", "release"}));
}

// The close delay is left at its default of 90 frames: after 30 the button is still missing, and
// 60 more bring it up.
TEST(Screenshots, TheInterstitialBeforeAndAfterItsCloseButtonAppears) {
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_test_inter_load_frames", 1}}));
  run.game().ads->load_interstitial();
  run.s.step(2);
  run.game().ads->show_interstitial("");
  run.s.step(30);
  EXPECT_FALSE(run.ads().close_button_shown());
  std::string error;
  EXPECT_TRUE(run.game().platform().save_screenshot(
      Scenario::output_dir() / "ads_interstitial_waiting.png", error))
      << error;
  run.s.step(60);
  EXPECT_TRUE(run.ads().close_button_shown());
  EXPECT_TRUE(run.game().platform().save_screenshot(
      Scenario::output_dir() / "ads_interstitial_closable.png", error))
      << error;
  // It covers the whole window: its backdrop is the first thing of the overlay, edge to edge.
  bool covered = false;
  // An opaque vertex of the backdrop's colour in the window's bottom-right corner, (1280, 720), is
  // taken as proof. The comparison is exact, so a backdrop that stops short of the corner fails.
  for (const Vertex& v : run.game().draw().frame().window.vertices)
    covered |= v.x == 1280 && v.y == 720 && v.color.r == 0x2C && v.color.a == 255;
  EXPECT_TRUE(covered);
}

}  // namespace
}  // namespace hp::test
