// The fill-the-truck game's rules at their edges: when the first truck comes, the interstitial
// cadence and the learning sequence between trucks, a layout that cannot fit, and what a drop,
// a second finger, a wall, the back button and the ad zone do to a held piece.
#include <cmath>

#include "ads/adsZone.h"
#include "games/fill_truck/g1_wall.h"
#include "games/kit/random_layout.h"
#include "games/win_end.h"
#include "tests/games/fill_truck/truck_game.h"
#include "ui/btnBack.h"

namespace hp::test {
namespace {

// Looks through the trace for the first start of this room and gives its frame number, or -1 when
// the room has not started. The timing tests subtract it from the current frame, so one that
// relies on an exact count first asserts that it is not negative.
int64_t screen_start(const Scenario& s) {
  for (const auto& j : s.trace_of("room_start"))
    if (j["room"] == "rm_g1_fillTruck") return j["frame"].get<int64_t>();
  return -1;
}

using FirstTruck = TruckGame;

TEST_F(FirstTruck, WithSoundOffItComes22FramesAfterTheScreenStartsWithoutTheInstruction) {
  ASSERT_TRUE(start({{"sound", 0}}));
  const int64_t started = screen_start(s);
  ASSERT_GE(started, 0);
  while (!truck()) s.step();
  EXPECT_EQ(game().frame() - started, 22);
  EXPECT_TRUE(s.voice_lines_since(0).empty());
  EXPECT_EQ(pieces().size(), 5u);
}

TEST_F(FirstTruck, WithSoundOnItComesWhenTheInstructionHasBeenSpoken) {
  ASSERT_TRUE(start());
  while (!truck()) s.step();
  EXPECT_EQ(s.voice_lines_since(0), std::vector<std::string>{"en_g1_put_in_truck"});
  EXPECT_GT(game().frame() - screen_start(s), 22) << "after the line, not at its start";
  // The truck stands at the bottom right, its bottom edge 4 units above the visible bottom.
  const g1_truck* t = truck();
  EXPECT_EQ(t->x, 798);
  EXPECT_NEAR(t->bbox()->bottom, game().g.view_y + game().g.game_height - 4, 1e-6);
  // Three of the five pieces are the truck's, one of each shape; two are other colours.
  EXPECT_EQ(of_colour(true).size(), 3u);
  EXPECT_EQ(of_colour(false).size(), 2u);
}

TEST_F(FirstTruck, ItFadesInOver34FramesAndItsPiecesAreMarkedTwoSecondsAfterItCame) {
  ASSERT_TRUE(start({{"sound", 0}}));
  while (!truck()) s.step();
  const int64_t came = game().frame();
  EXPECT_NEAR(truck()->image_alpha, 0.03, 1e-9) << "its first step in the frame it came";
  // The first fade step was taken in the frame the truck came, so the count starts at 1. At 0.03 a
  // step, 33 steps reach 0.99 and the 34th gets to full opacity.
  int frames = 1;
  while (truck()->image_alpha < 1) {
    for (g1_shape* p : pieces()) EXPECT_FALSE(p->target);
    s.step();
    ++frames;
  }
  EXPECT_EQ(frames, 34);
  while (game().frame() < came + 58) s.step();
  // The frame is now 58 past the truck's arrival. The two steps that follow bring it to 60, which
  // is two seconds at 30 frames a second, so the marks must appear within those two frames.
  for (g1_shape* p : pieces()) EXPECT_FALSE(p->target) << "not before two seconds";
  s.step(2);
  for (g1_shape* p : pieces()) EXPECT_EQ(p->target, p->color == truck()->color);
}

// ---- between trucks ----

struct CadenceCase {
  const char* name;
  // These go to the game's ad flag, to the mediation's readiness and to the learning flag, in that
  // order.
  bool ads_on, ready, learn;
  int trucks;
  // Truck numbers counted from 1, the first being the truck already standing when the loop begins.
  std::vector<int> offered_after;
};

void PrintTo(const CadenceCase& c, std::ostream* os) {
  *os << c.name;
}

class Cadence : public TruckGame, public ::testing::WithParamInterface<CadenceCase> {};

TEST_P(Cadence, TheInterstitialIsOfferedAfterTrucks5And10And11OnlyWhenReady) {
  const CadenceCase c = GetParam();
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_truck(), nullptr);
  // The flags are changed only once the first truck stands, so every case starts its visit in the
  // same way.
  game().g.ad = c.ads_on;
  game().g.learn = c.learn;
  std::vector<int> offered;
  for (int n = 1; n <= c.trucks; ++n) {
    // Set again before every truck, so each round begins with the same readiness whatever the
    // round before did with it.
    interstitial_ready(c.ready);
    finish_truck();
    if (win_end* w = game().first<win_end>()) {
      EXPECT_TRUE(w->inter_only) << "it only carries the interstitial";
      offered.push_back(n);
      // Removed by hand, since a window left standing would be found again in the next round and
      // counted as a second offer.
      w->destroy();
    }
    // In the learning sequence the last truck asks for another room and no truck follows, so the
    // loop ends before it expects one.
    if (s.room() != "rm_g1_fillTruck" || game().pending_room() != kNoRoom) break;
    EXPECT_NE(truck(), nullptr) << "the next truck is set up underneath at once";
  }
  EXPECT_EQ(offered, c.offered_after);
}

// The cadence repeats every eleven trucks: 5, 10 and 11 come round again as 5 + 11 = 16, 10 + 11 =
// 21 and 11 + 11 = 22. The 23rd truck begins a third round and shows that nothing is offered right
// after 22.
INSTANTIATE_TEST_SUITE_P(
    Trucks, Cadence,
    ::testing::Values(CadenceCase{"Ready", true, true, false, 23, {5, 10, 11, 16, 21, 22}},
                      CadenceCase{"NoneReady", true, false, false, 12, {}},
                      CadenceCase{"AdsOff", false, true, false, 12, {}},
                      CadenceCase{"LearningNeverOffers", true, true, true, 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TruckGame, ANewColourOrderBeginsAfterTheEleventhTruck) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_truck(), nullptr);
  // A copy, because the controller's own list is drawn anew after the eleventh truck while the
  // comparison below needs the old order.
  const std::vector<double> first = control().colors;
  std::vector<int> seen = {truck()->color};
  // Ten trucks are finished here, which with the one already standing gives eleven colours. The
  // finish after the loop is the eleventh and starts the new order at index 0.
  for (int n = 1; n < 11; ++n) {
    finish_truck();
    seen.push_back(truck()->color);
  }
  for (size_t i = 0; i < 11; ++i) EXPECT_EQ(seen[i], first[i]);
  finish_truck();
  EXPECT_EQ(control().color_ind, 0);
  EXPECT_EQ(truck()->color, control().colors[0]);
}

TEST_F(TruckGame, InTheLearningSequenceTheFourthTruckLeadsToTheFindTheColourGame) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_truck(), nullptr);
  game().g.learn = true;
  for (int n = 1; n <= 3; ++n) finish_truck();
  // Time for a room change to take effect, had the third truck wrongly asked for one.
  s.step(30);
  EXPECT_EQ(s.room(), "rm_g1_fillTruck");
  EXPECT_NE(truck(), nullptr);
  finish_truck();
  EXPECT_TRUE(s.step_until_room("rm_g2_findColor", 120));
  const auto rooms = s.rooms_started();
  // The room before the last one started: the way to the next game leads through this one.
  EXPECT_EQ(rooms.end()[-2], "rm_free_res");
}

// ---- the layout ----

TEST_F(TruckGame, ALayoutThatCannotFitGivesUpAtThe27thRestartAndGoesBackToTheMenu) {
  ASSERT_TRUE(start({{"sound", 0}}));
  ASSERT_NE(wait_for_truck(), nullptr);
  // Pieces grown far beyond the screen's room: no two of them fit side by side.
  for (g1_shape* p : pieces()) p->image_xscale = p->image_yscale = 2.5;
  control().user_event(g1_control::kLayOutPieces);
  EXPECT_EQ(control().rel_cnt, 27);
  EXPECT_EQ(
      s.debug_frames("ERROR!! Shapes completly not fit in to the room space! Exiting game!").size(),
      1u);
  // At least one warning for each of the 27 restarts.
  EXPECT_GE(s.debug_frames(kLayoutWarning).size(), 27u);
  EXPECT_TRUE(s.step_until_room("rm_menu", 120));
}

TEST_F(TruckGame, TheFirstPiecesLandClearOfEachOtherTheTruckTheAdZoneAndTheButtons) {
  for (uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    ASSERT_TRUE(start({{"sound", 0}}, {}, seed));
    while (!truck()) s.step();
    // The boxes are read in the frame the truck appears, with no step in between, so the pieces
    // are judged where the layout put them, before they walk.
    std::vector<Rect> keep_clear = {*truck()->bbox(), *game().first<btnBack>()->bbox()};
    if (const adsZone* z = game().first<adsZone>()) keep_clear.push_back(*z->bbox());
    const auto ps = pieces();
    for (size_t i = 0; i < ps.size(); ++i) {
      const Rect b = *ps[i]->bbox();
      for (const Rect& r : keep_clear) EXPECT_FALSE(b.overlaps(r));
      for (size_t j = i + 1; j < ps.size(); ++j) EXPECT_FALSE(b.overlaps(*ps[j]->bbox()));
      EXPECT_GE(b.top, game().g.view_y);
      EXPECT_LE(b.bottom, game().g.view_y + game().g.game_height);
    }
  }
}

class AdCorner : public TruckGame, public ::testing::WithParamInterface<bool> {};

TEST_P(AdCorner, PiecesKeepOutOfTheBannerCornerOnlyWhileAdsAreOn) {
  const bool ads_free = GetParam();
  ASSERT_TRUE(start({{"sound", 0}}, {{"ads_free_edition", ads_free}}));
  ASSERT_NE(wait_for_truck(), nullptr);
  EXPECT_EQ(game().exists<adsZone>(), !ads_free);
  // Where the banner stands: the top-right corner, as wide and high as the zone's picture.
  const Globals& g = game().g;
  // Worked out from the view and not from the zone itself, because the ad-free edition has no zone
  // to ask.
  const Rect corner{g.view_x + g.game_width - 270, g.view_y, g.view_x + g.game_width,
                    g.view_y + 60};
  int in_corner = 0;
  // One layout could miss or spare the corner by chance. Sixty of them make it very likely that
  // some piece lands there when nothing forbids it.
  for (int i = 0; i < 60; ++i) {
    control().user_event(g1_control::kLayOutPieces);
    for (g1_shape* p : pieces()) in_corner += p->bbox()->overlaps(corner);
  }
  if (ads_free) {
    EXPECT_GT(in_corner, 0) << "nothing keeps away from a banner that is not shown";
  } else {
    EXPECT_EQ(in_corner, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Ads, AdCorner, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AdFree" : "WithAds"; });

}  // namespace
}  // namespace hp::test
