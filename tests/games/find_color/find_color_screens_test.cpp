// Pictures of the find-the-colour screen for people to look at, in the windows the game meets (a
// 16:9 monitor, a 4:3 tablet, a wide phone, a square window): the hint's hand on the asked
// character, and then that one running off while the others cheer and another shakes its head;
// and under the development aids, with the band's walls and the ad zone shown.
#include <sstream>

#include "games/hand_helper.h"
#include "platform/driver/control.h"
#include "tests/games/find_color/color_game.h"
#include "tests/support/look_windows.h"

namespace hp::test {
namespace {

class FindColorScreen : public ColorGame, public ::testing::WithParamInterface<LookWindow> {
 protected:
  void picture(const std::string& what) {
    std::ostringstream out;
    Control control(s.session(), out);
    const auto file = Scenario::output_dir() /
                      ("find_color_" + std::string(GetParam().name) + "_" + what + ".png");
    control.execute("screenshot " + file.string());
    EXPECT_EQ(nlohmann::json::parse(out.str())["ok"], true);
  }
};

TEST_P(FindColorScreen, AHintThenAFoundOneRunningOffWhileTheOthersCheer) {
  const LookWindow c = GetParam();
  Options o = s.options();
  o.window_w = c.w;
  o.window_h = c.h;
  o.dev = c.dev;
  ASSERT_TRUE(s.launch_on("rm_g2_findColor", {}, o));
  for (int i = 0; i < 600 && game().all<hand_helper>().empty(); ++i) s.step();
  ASSERT_FALSE(game().all<hand_helper>().empty());
  s.step(8);  // the hand half way down its tap
  picture("hint");

  g2_shape* t = asked();
  ASSERT_NE(t, nullptr);
  tap(*t);
  ASSERT_TRUE(t->hit);
  s.step(4);
  if (g2_shape* other = not_asked()) tap(*other);
  s.step(12);
  picture("found");
}

INSTANTIATE_TEST_SUITE_P(Windows, FindColorScreen, ::testing::ValuesIn(look_windows(true)),
                         look_window_name);

}  // namespace
}  // namespace hp::test
