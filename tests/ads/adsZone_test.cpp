// The ad zone on the game screens: it fills the top-right corner of the visible area over the
// banner in any window, shows only with the development aids, and goes away with ads off.
#include <gtest/gtest.h>

#include "ads/adsZone.h"
#include "tests/ads/ad_run.h"

namespace hp::test {
namespace {

// `dev` is both the launch option and the expected visibility of the zone. The name becomes the
// suffix of the test's name.
struct ZoneCase {
  const char* name;
  int w, h;
  bool dev;
};

class AdZone : public ::testing::TestWithParam<ZoneCase> {};

// One run walks through three game screens in turn, so the second and third are entered from
// another game, perhaps with the banner already up. The banner loads a frame after its request to
// keep the wait short.
TEST_P(AdZone, FillsTheTopRightCornerOverTheBannerAndItsFrame) {
  const ZoneCase c = GetParam();
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_test_banner_load_frames", 1}}, c.w, c.h, c.dev));
  for (RoomId room : {rm_g1_fillTruck, rm_g2_findColor, rm_g4_drinkColors}) {
    SCOPED_TRACE(run.game().room_name(room));
    ASSERT_TRUE(run.go(room));
    const std::vector<adsZone*> zones = run.game().all<adsZone>();
    ASSERT_EQ(zones.size(), 1u);
    const adsZone& z = *zones[0];
    const Globals& g = run.game().g;
    // Without the development aids the zone still exists and has a box, so the checks below apply
    // in both cases.
    EXPECT_EQ(z.visible, c.dev);
    const std::optional<Rect> box = z.bbox();
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->right, g.view_x + g.game_width, 1);
    EXPECT_NEAR(box->top, g.view_y, 0.01);
    EXPECT_NEAR(z.x, box->left, 0.01) << "its origin is its top-left corner";
    EXPECT_GE(box->right - box->left, 270 - 1) << "never below its own picture";

    // The banner and its frame (six pixels each side at this density) lie inside it.
    for (int i = 0; i < 300 && !run.ads().banner_shown(); ++i) run.s.step();
    // The wait gives up after 300 frames, so a banner that does not come fails here instead of
    // hanging the test.
    ASSERT_TRUE(run.ads().banner_shown());
    const DesktopAds::Box b = run.ads().banner_box();
    double left = 0, top = 0, right = 0, bottom = 0;
    // The banner's box is in window pixels and the zone's in room units, so both corners are
    // converted. The six pixels of frame are added on the left and at the bottom.
    run.game().window_to_room(b.x - 6, b.y, left, top);
    run.game().window_to_room(b.x + b.w, b.y + b.h + 6, right, bottom);
    EXPECT_LE(box->left, left);
    EXPECT_GE(box->bottom, bottom);
    EXPECT_GE(box->right, right - 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, AdZone,
                         ::testing::Values(ZoneCase{"Default", 1280, 720, false},
                                           ZoneCase{"DefaultWithDevAids", 1280, 720, true},
                                           ZoneCase{"SmallWindow", 1024, 576, false},
                                           ZoneCase{"Tall", 1024, 768, true},
                                           ZoneCase{"Wide", 2560, 1080, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// 1280 pixels over 1024 units is a scale of 1.25, and 720 / 1.25 gives the 576 units of height. At
// this size the picture needs no stretching, so both scales stay at 1.
TEST(AdZone, AtTheDefaultWindowItIsItsOwnPicture) {
  AdRun run;
  ASSERT_TRUE(run.start());
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  const adsZone* z = run.game().first<adsZone>();
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->image_xscale, 1);
  EXPECT_EQ(z->image_yscale, 1);
  EXPECT_EQ(z->x, 1024 - 270);
  EXPECT_EQ(z->y, -0.5) << "the 1280 x 720 window shows 576 units, half a unit above the area";
}

// The development aids are on, so a zone that is merely hidden would still be found and fail the
// test.
TEST(AdZone, GoesAwayWhenAdsAreOff) {
  AdRun run;
  ASSERT_TRUE(run.start({{"ads_free_edition", true}}, 1280, 720, true));
  ASSERT_TRUE(run.go(rm_g1_fillTruck));
  EXPECT_FALSE(run.game().exists<adsZone>());
  ASSERT_TRUE(run.go(rm_g4_drinkColors));
  EXPECT_FALSE(run.game().exists<adsZone>());
}

}  // namespace
}  // namespace hp::test
