// The ad placement's interstitials with the desktop's test ads: when one is asked for, when one
// may be shown, how it ends (closed or failed), the caller's callback and the game's audio.
#include <gtest/gtest.h>

#include "services/metrica_controller.h"
#include "tests/ads/ad_run.h"

namespace hp::test {
namespace {

// The ad placement is made in frame 0; its 30 seconds of spacing end in frame 899 (the 900th
// countdown), which is also when the first interstitial is asked for.
constexpr int64_t kThirtySeconds = 899;

struct LoadCase {
  const char* name;
  bool fills;
  int load_frames;
};

class FirstInterstitial : public ::testing::TestWithParam<LoadCase> {};

TEST_P(FirstInterstitial, IsNeitherAskedForNorShownInTheFirstThirtySecondsAndFailuresRetry) {
  const LoadCase c = GetParam();
  AdRun run;
  ASSERT_TRUE(run.start(
      {{"ads_test_inter_fills", c.fills}, {"ads_test_inter_load_frames", c.load_frames}}));
  run.step_to(kThirtySeconds - 1);
  EXPECT_TRUE(run.calls("load_interstitial").empty());
  EXPECT_FALSE(run.med().time_inter);
  // Asking now does nothing at all: not even an earlier load.
  const double timer5 = run.med().alarm[mediation::kLoadInterstitial];
  run.med().user_event(mediation::kShowInterstitial);
  EXPECT_TRUE(run.calls("show_interstitial").empty());
  EXPECT_EQ(run.med().alarm[mediation::kLoadInterstitial], timer5);

  run.step();
  EXPECT_EQ(run.calls("load_interstitial"), (std::vector<int64_t>{kThirtySeconds}));
  EXPECT_TRUE(run.med().time_inter);

  // The answer arrives load_frames later.
  const int64_t answered = kThirtySeconds + c.load_frames;
  run.step_to(answered - 1);
  EXPECT_FALSE(run.med().int_load);
  run.step();
  EXPECT_EQ(run.med().int_load, c.fills);
  const std::vector<std::string> no_fill = {"{\"no_fill\":\"inter\"}"};
  EXPECT_EQ(run.counters(), c.fills ? std::vector<std::string>{} : no_fill);

  // A failed load is asked for again 15 seconds later (the 450th countdown from the answer).
  run.step_to(answered + 450);
  const std::vector<int64_t> loads = run.calls("load_interstitial");
  if (c.fills)
    EXPECT_EQ(loads.size(), 1u) << "a loaded interstitial is not asked for again";
  else
    EXPECT_EQ(loads, (std::vector<int64_t>{kThirtySeconds, answered + 449}));
}

INSTANTIATE_TEST_SUITE_P(Loads, FirstInterstitial,
                         ::testing::Values(LoadCase{"FillsAtOnce", true, 1},
                                           LoadCase{"FillsInTwoSeconds", true, 60},
                                           LoadCase{"NeverFills", false, 30}),
                         [](const auto& info) { return std::string(info.param.name); });

// An interstitial is on show for a caller registered as the level-complete screen registers.
struct Shown {
  AdRun run;
  AdCaller* caller = nullptr;
  int64_t at = 0;

  bool show(const nlohmann::json& settings) {
    nlohmann::json all = settings;
    all["ads_test_inter_load_frames"] = 1;
    if (!run.start(all)) return false;
    run.step_to(kThirtySeconds + 2);
    if (!run.med().int_load || !run.med().time_inter) return false;
    caller = run.game().create<AdCaller>(0, 0);
    caller->alarm[mediation::kCallerFallback] = 150;
    run.med().user_event(mediation::kShowInterstitial);
    run.med().cb_obj = caller->ref();
    run.med().cb_ev = 1;
    at = run.frame();
    return true;
  }
  // A tap on the interstitial's close button, in game units.
  void tap_close() {
    const DesktopAds::Box b = run.ads().close_box();
    double x = 0, y = 0;
    run.game().window_to_room(b.x + b.w / 2, b.y + b.h / 2, x, y);
    run.s.tap(x, y);
  }
};

// What every end of an interstitial leaves behind, closed or failed.
void expect_ended(Shown& sh, int64_t ended) {
  mediation& m = sh.run.med();
  EXPECT_EQ(sh.caller->events, (std::vector<int>{1})) << "the caller's user event ran once";
  EXPECT_EQ(sh.caller->alarm[mediation::kCallerFallback], -1)
      << "the caller's fallback was switched off";
  EXPECT_TRUE(m.cb_obj.empty());
  EXPECT_FALSE(m.cb_ev.has_value());
  EXPECT_FALSE(sh.run.game().audio().paused()) << "the audio resumes";
  EXPECT_FALSE(m.time_inter);
  EXPECT_FALSE(m.int_load);
  // Set to 60 and 900 when the notification arrived, then counted down once in that frame.
  EXPECT_EQ(m.alarm[mediation::kLoadInterstitial], 59);
  EXPECT_EQ(m.alarm[mediation::kSpacingPassed], 899);
  EXPECT_EQ(sh.run.counters().back(), "{\"after_inter\":\"1\"}");
  EXPECT_FALSE(sh.run.ads().interstitial_up());
  EXPECT_EQ(sh.run.frame(), ended);
}

TEST(Interstitial, AShowThatFailsResumesTheAudioAndCallsTheCallerBack) {
  Shown sh;
  ASSERT_TRUE(sh.show({{"ads_test_show_fails", true}}));
  EXPECT_TRUE(sh.run.game().audio().paused());
  EXPECT_EQ(sh.run.counters().back(), "{\"before_inter\":\"1\"}");
  EXPECT_FALSE(sh.run.ads().interstitial_up());
  sh.run.step();
  expect_ended(sh, sh.at + 1);
}

struct CloseCase {
  const char* name;
  double delay_setting;  // seconds
  int64_t close_frames;  // when the close button appears after the show
};

class ClosingInterstitial : public ::testing::TestWithParam<CloseCase> {};

TEST_P(ClosingInterstitial, ClosesOnlyByItsButtonOnceTheDelayHasPassed) {
  const CloseCase c = GetParam();
  Shown sh;
  ASSERT_TRUE(sh.show({{"ads_test_close_delay", c.delay_setting}}));
  EXPECT_TRUE(sh.run.ads().interstitial_up());
  EXPECT_TRUE(sh.run.game().audio().paused());
  EXPECT_EQ(sh.run.call_args("show_interstitial"), (std::vector<nlohmann::json>{{""}}));

  if (c.close_frames > 0) {
    // A tap where the button will be, one frame before it appears, closes nothing.
    sh.run.step_to(sh.at + c.close_frames - 1);
    EXPECT_FALSE(sh.run.ads().close_button_shown());
    sh.tap_close();
    sh.run.step(2);
    EXPECT_TRUE(sh.run.ads().interstitial_up());
    EXPECT_TRUE(sh.caller->events.empty());
  }
  sh.run.step_to(sh.at + c.close_frames);
  EXPECT_TRUE(sh.run.ads().close_button_shown());
  EXPECT_TRUE(sh.caller->events.empty());
  // Down, then up after a frame: the close is posted with the up and heard in the next frame.
  const int64_t lifted = sh.run.frame() + 1;
  sh.tap_close();
  expect_ended(sh, lifted + 1);
}

INSTANTIATE_TEST_SUITE_P(Delays, ClosingInterstitial,
                         ::testing::Values(CloseCase{"AtOnce", 0, 0},
                                           CloseCase{"AfterThreeSeconds", 3, 90},
                                           CloseCase{"NeverMoreThanFive", 9, 150},
                                           CloseCase{"NeverBeforeTheShow", -2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Interstitial, AfterOneEndsTheNextIsAskedForTwoSecondsLaterAndMayShowThirtySecondsLater) {
  Shown sh;
  ASSERT_TRUE(sh.show({{"ads_test_close_delay", 0}}));
  sh.tap_close();
  const int64_t ended = sh.run.frame();
  ASSERT_FALSE(sh.run.med().time_inter);

  sh.run.step_to(ended + 59);
  EXPECT_EQ(sh.run.calls("load_interstitial").back(), ended + 59);
  sh.run.step(2);
  ASSERT_TRUE(sh.run.med().int_load) << "loaded one frame after it was asked for";

  sh.run.step_to(ended + 898);
  sh.run.med().user_event(mediation::kShowInterstitial);
  EXPECT_EQ(sh.run.calls("show_interstitial").size(), 1u) << "still within the spacing";
  sh.run.step();
  EXPECT_TRUE(sh.run.med().time_inter);
  sh.run.med().user_event(mediation::kShowInterstitial);
  EXPECT_EQ(sh.run.calls("show_interstitial").back(), ended + 899);
  EXPECT_TRUE(sh.run.ads().interstitial_up());
}

TEST(Interstitial, AskedForWithNoneLoadedItAsksForALoadInTwoSeconds) {
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_test_inter_fills", false}, {"ads_test_inter_load_frames", 1}}));
  run.step_to(kThirtySeconds + 2);
  ASSERT_TRUE(run.med().time_inter);
  ASSERT_FALSE(run.med().int_load);
  run.med().user_event(mediation::kShowInterstitial);
  EXPECT_TRUE(run.calls("show_interstitial").empty());
  EXPECT_FALSE(run.game().audio().paused());
  EXPECT_EQ(run.med().alarm[mediation::kLoadInterstitial], 60);
}

TEST(Interstitial, ALateCloseFindsNoCallbackAndOnlyKeepsTheBooks) {
  Shown sh;
  ASSERT_TRUE(sh.show({{"ads_test_close_delay", 0}}));
  // The caller's fallback went first: it cleared the callback and went away.
  sh.run.med().cb_obj = EntityRef{};
  sh.run.med().cb_ev.reset();
  sh.caller->destroy();
  sh.tap_close();
  sh.run.step();
  EXPECT_FALSE(sh.run.med().time_inter);
  EXPECT_FALSE(sh.run.game().audio().paused());
  EXPECT_EQ(sh.run.counters().back(), "{\"after_inter\":\"1\"}");
}

TEST(Interstitial, ItsNotificationsFromAnotherServiceOrOfAnotherShapeAreIgnored) {
  Shown sh;
  ASSERT_TRUE(sh.show({{"ads_test_close_delay", 5}}));
  const std::vector<nlohmann::json> ignored = {
      {{"id", "other"}, {"type", "inter"}, {"action", "close"}, {"sta", 1}},
      {{"type", "inter"}, {"action", "close"}, {"sta", 1}},
      {{"id", kAdServiceId}, {"type", "inter"}, {"action", "close"}, {"sta", 0}},
      {{"id", kAdServiceId}, {"type", "inter"}, {"action", "show"}, {"sta", 1}},
      {{"id", kAdServiceId}, {"type", "inter"}, {"action", "click"}, {"sta", 1}},
      {{"id", kAdServiceId}, {"type", "banner"}, {"action", "close"}, {"sta", 1}},
      "inter close",
      nlohmann::json::array({kAdServiceId, "inter", "close", 1}),
  };
  for (const auto& n : ignored) {
    sh.run.notify(n);
    sh.run.step();
    EXPECT_TRUE(sh.caller->events.empty()) << n.dump();
    EXPECT_TRUE(sh.run.game().audio().paused()) << n.dump();
  }
  sh.run.notify(ad_note("inter", "close", 1));
  sh.run.step();
  EXPECT_EQ(sh.caller->events, (std::vector<int>{1}));
}

}  // namespace
}  // namespace hp::test
