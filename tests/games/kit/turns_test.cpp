// Between turns: the interstitial offer by each game's counting rule (every turn, or only while
// ads are on), only when one is ready and never retried; the learning sequence's step to the
// next game after a fixed number of turns.
#include "games/kit/turns.h"

#include "ads/mediation.h"
#include "games/win_end.h"
#include "tests/games/kit/kit_world.h"

namespace hp::test {
namespace {

// Exercises the two decisions made between turns: whether to offer an interstitial, and whether
// the learning sequence moves to another room. The offer tests set the ad flag and the mediation
// entity's fields directly, then call the counting function with a counter the test owns. The
// learning tests switch on the game's learn flag and then step frames, because a move is only seen
// once the room has changed.
struct OfferCase {
  const char* name;
  Counting counting;
  bool ads_on, ready;
  int every;
  std::vector<int> offered_after;  // turns 1..7
  // The counter is not reset by an offer: with offers after turns 3 and 6 it still ends at 7.
  double count_after;
};

void PrintTo(const OfferCase& c, std::ostream* os) {
  *os << c.name;
}

class InterstitialOffer : public ::testing::TestWithParam<OfferCase> {};

TEST_P(InterstitialOffer, ComesOnEveryNthTurnOnlyWhenReady) {
  const OfferCase c = GetParam();
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental"));
  Game& g = s.game();
  mediation* m = g.first<mediation>();
  ASSERT_NE(m, nullptr);
  g.g.ad = c.ads_on;
  // Both readiness fields follow the one flag here; the test of interstitial_ready below tries
  // them apart.
  m->time_inter = c.ready;
  m->int_load = c.ready;
  double count = 0;
  std::vector<int> offered;
  for (int turn = 1; turn <= 7; ++turn) {
    if (win_end* w = count_turn_and_offer(g, count, c.every, c.counting)) {
      EXPECT_TRUE(w->inter_only);
      offered.push_back(turn);
    }
  }
  EXPECT_EQ(offered, c.offered_after);
  EXPECT_EQ(count, c.count_after);
  // No frame is stepped inside the loop, so each win_end that was made is still there to be
  // counted.
  EXPECT_EQ(g.count<win_end>(), c.offered_after.size());
}

// The third and fourth rows differ only in the counting rule. With ads off neither offers
// anything, but Always still counts to 7 while WhileAdsOn stays at 0.
INSTANTIATE_TEST_SUITE_P(
    Rules, InterstitialOffer,
    ::testing::Values(
        OfferCase{"CountsAlwaysOffersEveryThird", Counting::Always, true, true, 3, {3, 6}, 7},
        OfferCase{"NoneReadyNoneShownButCounted", Counting::Always, true, false, 3, {}, 7},
        OfferCase{"AdsOffCountingAlways", Counting::Always, false, true, 3, {}, 7},
        OfferCase{"AdsOffCountingWhileAdsOn", Counting::WhileAdsOn, false, true, 3, {}, 0},
        OfferCase{"AdsOnCountingWhileAdsOn", Counting::WhileAdsOn, true, true, 5, {5}, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InterstitialOfferReady, NeedsBothTheSpacingAndALoadedInterstitial) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental"));
  Game& g = s.game();
  mediation* m = g.first<mediation>();
  ASSERT_NE(m, nullptr);
  for (int spacing = 0; spacing < 2; ++spacing)
    for (int loaded = 0; loaded < 2; ++loaded) {
      m->time_inter = spacing;
      m->int_load = loaded;
      // Of the four pairs only 1 and 1 gives true; the message prints the pair, so 10 means spaced
      // but not loaded.
      EXPECT_EQ(interstitial_ready(g), spacing && loaded) << spacing << loaded;
    }
  // The loops end with both fields set, so clearing this one alone is enough to make the offer
  // fail.
  m->int_load = false;
  EXPECT_EQ(offer_interstitial(g), nullptr);
  EXPECT_FALSE(g.exists<win_end>());
}

TEST(LearningStep, CountsTurnsAndHandsOverAfterTheLast) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_parental"));
  Game& g = s.game();
  double count = 0;
  EXPECT_EQ(learning_step(g, count, 3, rm_g2_findColor), Sequence::Off);
  EXPECT_EQ(count, 0) << "outside the sequence nothing is counted";
  g.g.learn = true;
  EXPECT_EQ(learning_step(g, count, 3, rm_g2_findColor), Sequence::Stay);
  EXPECT_EQ(learning_step(g, count, 3, rm_g2_findColor), Sequence::Stay);
  // A room change takes some frames, so these steps give one begun too early the time to show.
  s.step(5);
  EXPECT_EQ(s.room(), "rm_parental");
  // With a limit of 3 the counted calls run 1, 2, 3, and the third is the one that moves on.
  EXPECT_EQ(learning_step(g, count, 3, rm_g2_findColor), Sequence::MovedOn);
  EXPECT_TRUE(s.step_until_room("rm_g2_findColor", 120));
  EXPECT_EQ(s.rooms_started().end()[-2], "rm_free_res") << "cached images freed on the way";
}

TEST(LearningStepDone, ReadsTheGamesOwnCountAndGoesToTheRowsNextScreen) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_g3_fillBoxes"));
  Game& g = s.game();
  // A count of 5 is already past the limit of 3, so only the learn flag being off can hold the
  // sequence back.
  EXPECT_EQ(learning_step_done(g, 5, 3), Sequence::Off) << "outside the sequence";
  g.g.learn = true;
  EXPECT_EQ(learning_step_done(g, 2, 3), Sequence::Stay);
  s.step(5);
  EXPECT_EQ(s.room(), "rm_g3_fillBoxes");
  EXPECT_EQ(learning_step_done(g, 3, 3), Sequence::MovedOn);
  // No target room is passed in, unlike learning_step; the next screen follows from the room being
  // played.
  EXPECT_TRUE(s.step_until_room("rm_g4_drinkColors", 120)) << "the fill-the-boxes row's next";
}

}  // namespace
}  // namespace hp::test
