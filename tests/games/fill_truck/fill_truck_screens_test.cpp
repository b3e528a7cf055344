// Pictures of the fill-the-truck screen for people to look at, in the windows the game meets (a
// 16:9 monitor, a 4:3 tablet, a wide phone, a square window), with two pieces in the truck and a
// hint on show; and under the development aids, with the pieces' diagnostic overlay and walls.
#include "games/hand_helper.h"
#include "tests/games/fill_truck/truck_bot.h"
#include "tests/support/look_windows.h"

namespace hp::test {
namespace {

class FillTruckScreen : public ::testing::TestWithParam<LookWindow> {};

TEST_P(FillTruckScreen, TwoPiecesInTheTruckAndAHintOnShow) {
  const LookWindow c = GetParam();
  Scenario s;
  Options o = s.options();
  o.window_w = c.w;
  o.window_h = c.h;
  o.dev = c.dev;
  ASSERT_TRUE(s.launch_on("rm_g1_fillTruck", {}, o));
  TruckBot bot(s);
  int loaded = 0;
  for (int i = 0; i < 900 && loaded < 2; ++i) {
    const nlohmann::json st = bot.state();
    const auto truck = bot.truck(st);
    if (!truck || (*truck)["alpha"] != 1) {
      bot.step(3);
      continue;
    }
    std::optional<std::pair<double, double>> at;
    for (const auto& p : TruckBot::of_type(st, "g1_shape")) {
      const auto& f = p["fields"];
      if (f["color"] == (*truck)["fields"]["color"] && !f["p_placed"] && !f["busy"] &&
          !f["moveBack"])
        if ((at = TruckBot::free_point(st, p))) break;
    }
    if (!at) {
      bot.step(3);
      continue;
    }
    const auto [bx, by] = TruckBot::bed_of(*truck);
    bot.drag(at->first, at->second, bx, by);
    ++loaded;
  }
  ASSERT_EQ(loaded, 2);
  for (int i = 0; i < 400 && s.game().all<hand_helper>().empty(); ++i) bot.step();
  ASSERT_FALSE(s.game().all<hand_helper>().empty());
  bot.step(12);  // the hand on its way to the truck
  const auto file = Scenario::output_dir() / ("fill_truck_" + std::string(c.name) + ".png");
  EXPECT_EQ(bot.send("screenshot " + file.string())["ok"], true);
}

INSTANTIATE_TEST_SUITE_P(Windows, FillTruckScreen, ::testing::ValuesIn(look_windows(true)),
                         look_window_name);

}  // namespace
}  // namespace hp::test
