// The level-complete screen with the ad placement: it hides the banner while it is up and has it
// looked at again right after, shows an interstitial at its hold frame only when one is ready and
// the spacing has passed, waits for it (at most five seconds) and then goes on.
#include <gtest/gtest.h>

#include "ads/mediation.h"
#include "games/win_end.h"
#include "tests/ads/ad_run.h"
#include "ui/btnBack.h"

namespace hp::test {
namespace {

// On the training screen late enough that an interstitial is loaded and may be shown.
bool ready_for_interstitial(AdRun& run) {
  if (!run.go(rm_g0_training)) return false;
  for (int i = 0; i < 1200 && !(run.med().time_inter && run.med().int_load); ++i) run.step();
  return run.med().time_inter && run.med().int_load;
}

void press_back(AdRun& run) {
  run.game().input().queue_key(Key::Back, true);
  run.game().input().queue_key(Key::Back, false);
  run.step();
}

// Steps until the celebration has reached its hold frame; false if it never did.
bool until_held(AdRun& run) {
  for (int i = 0; i < 80; ++i) {
    if (const win_end* w = run.game().first<win_end>(); w && w->ps) return true;
    run.step();
  }
  return false;
}

TEST(WinEndAds, AnInterstitialReadyAtTheHoldFrameIsShownAndItsCloseLeadsToTheMenu) {
  AdRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(ready_for_interstitial(run));
  press_back(run);
  ASSERT_TRUE(until_held(run));
  win_end* w = run.game().first<win_end>();
  EXPECT_DOUBLE_EQ(w->image_speed, 0) << "the picture holds";
  EXPECT_EQ(run.calls("show_interstitial").size(), 1u);
  EXPECT_TRUE(run.game().audio().paused());
  EXPECT_EQ(run.med().cb_obj, w->ref());
  EXPECT_EQ(run.med().cb_ev, win_end::kResume);
  EXPECT_GT(w->alarm[win_end::kAdTimeOut], 140) << "the five-second fallback";
  run.step(60);
  EXPECT_EQ(run.s.room(), "rm_g0_training") << "it waits for the interstitial";
  EXPECT_TRUE(run.game().exists<win_end>());
  // The viewer closes it once its close button is there.
  for (int i = 0; i < 200 && !run.ads().close_button_shown(); ++i) run.step();
  press_back(run);
  ASSERT_TRUE(run.s.step_until_room("rm_menu", 60));
  EXPECT_FALSE(run.game().audio().paused());
  EXPECT_TRUE(run.med().cb_obj.empty());
}

TEST(WinEndAds, WithoutWordFromTheAdServiceItGoesOnAfterFiveSeconds) {
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_test_close_delay", 5}}));
  ASSERT_TRUE(ready_for_interstitial(run));
  press_back(run);
  ASSERT_TRUE(until_held(run));
  const int64_t held = run.frame();
  for (int i = 0; i < 200 && run.s.room() == "rm_g0_training"; ++i) run.step();
  EXPECT_NEAR(static_cast<double>(run.frame() - held), 150, 3);
  ASSERT_TRUE(run.s.step_until_room("rm_menu", 60));
  EXPECT_TRUE(run.med().cb_obj.empty());
  // The late close finds no callback and only does the placement's own bookkeeping.
  for (int i = 0; i < 200 && !run.ads().close_button_shown(); ++i) run.step();
  press_back(run);
  run.step(3);
  EXPECT_FALSE(run.ads().interstitial_up());
  EXPECT_FALSE(run.game().audio().paused());
  EXPECT_EQ(run.s.room(), "rm_menu");
}

TEST(WinEndAds, NoInterstitialReadyOrAdsOffItGoesOnAtOnceAndAsksForOneWhenNoneIsLoaded) {
  struct Case {
    const char* name;
    nlohmann::json settings;
    bool asks_for_one;  // kLoadInterstitial set to 60 at the hold frame
  };
  const Case cases[] = {
      {"in the first thirty seconds", nlohmann::json::object(), true},
      {"with nothing that fills", {{"ads_test_inter_fills", false}}, true},
      {"in the ad-free edition", {{"ads_free_edition", true}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdRun run;
    ASSERT_TRUE(run.start(c.settings));
    ASSERT_TRUE(run.go(rm_g1_fillTruck));
    if (std::string(c.name) == "with nothing that fills")
      for (int i = 0; i < 1000 && !run.med().time_inter; ++i) run.step();
    press_back(run);
    ASSERT_TRUE(run.game().exists<win_end>());
    // It goes on in its hold frame: the change to the menu begins and takes it away.
    int frames = 0;
    for (; frames < 80 && run.game().exists<win_end>(); ++frames) run.step();
    EXPECT_GE(frames, 38);
    EXPECT_LE(frames, 40);
    EXPECT_TRUE(run.calls("show_interstitial").empty());
    if (c.asks_for_one) EXPECT_NEAR(run.med().alarm[mediation::kLoadInterstitial], 59, 1.5);
    EXPECT_TRUE(run.s.step_until_room("rm_menu", 40)) << "at once, with the cross-fade";
  }
}

TEST(WinEndAds, TheBannerIsHiddenWhileTheScreenIsUpAndLookedAtAgainRightAfter) {
  AdRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  for (int i = 0; i < 400 && !run.ads().banner_shown(); ++i) run.step();
  ASSERT_TRUE(run.ads().banner_shown());
  auto* w = create_entity<win_end>(run.game(), 512, 287);
  w->inter_only = true;
  EXPECT_FALSE(run.ads().banner_shown());
  int frames_up = 0;
  while (run.game().exists<win_end>() && frames_up < 200) {
    EXPECT_FALSE(run.ads().banner_shown()) << "frame " << frames_up;
    run.step();
    ++frames_up;
  }
  ASSERT_FALSE(run.game().exists<win_end>());
  run.step(2);
  EXPECT_TRUE(run.ads().banner_shown());
}

// Two ways the banner used to come back over the celebration: the back key right after entering
// a game from the menu (the placement's 40-frame look at the banner comes while it is up), and a
// banner load landing while it is up. The banner stays hidden and no banner is counted as shown.
TEST(WinEndAds, NoBannerComesBackWhileTheScreenIsUp) {
  for (const bool late_load : {false, true}) {
    SCOPED_TRACE(late_load ? "a banner load while it is up" : "back within 40 frames");
    AdRun run;
    ASSERT_TRUE(run.start({{"ads_test_close_delay", 5}}));
    ASSERT_TRUE(run.go(rm_g1_fillTruck));
    if (late_load)
      for (int i = 0; i < 400 && !run.ads().banner_shown(); ++i) run.step();
    const size_t events_before = run.s.trace_of("analytics").size();
    press_back(run);
    ASSERT_TRUE(run.game().exists<win_end>());
    if (late_load)
      run.game().post(
          {{"id", kAdServiceId}, {"type", "banner"}, {"action", "load"}, {"sta", 1}});
    for (int i = 0; i < 120 && run.game().exists<win_end>(); ++i) {
      EXPECT_FALSE(run.ads().banner_shown()) << "frame " << i;
      run.step();
    }
    const auto events = run.s.trace_of("analytics");
    for (size_t i = events_before; i < events.size(); ++i) {
      const std::string payload = events[i]["payload"].is_string() ? events[i]["payload"] : "";
      EXPECT_EQ(payload.find("before_banner"), std::string::npos) << payload;
      EXPECT_EQ(payload.find("show_banner"), std::string::npos) << payload;
    }
  }
}

}  // namespace
}  // namespace hp::test
