// Buttons as a child's finger meets them: the dip, the click nine frames later, the locking.
#include <gtest/gtest.h>

#include "input/mtObj.h"
#include "tests/support/scenario.h"
#include "ui/btn.h"
#include "ui/btnGame.h"
#include "ui/btn_text.h"
#include "ui/dlg.h"

namespace hp::test {
namespace {

// Creates real buttons in a running scenario, feeds them touches and counts the clicks that arrive
// through on_user. A press does not click at once: the button dips in scale over eight updates and
// clicks on the ninth, so the tests count updates exactly. The fixture covers single buttons,
// their locking and their sound on the language screen. The menu tests then follow a click into a
// room change and set the back key against a dip.
struct Clicker : btn {
  HP_ENTITY(Clicker)
  int clicks = 0;
  void on_user(int n) override {
    if (n == kClick) ++clicks;
  }
};

struct TextClicker : btn_text {
  HP_ENTITY(TextClicker)
  int clicks = 0;
  void on_user(int n) override {
    if (n == kClick) ++clicks;
  }
};

struct Floor : mtObj {
  HP_ENTITY(Floor)
  int presses = 0;
  void on_press() override { ++presses; }
};

class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(s.launch_on("rm_langSel"));
    square = s.solid_image(120, 120);
  }
  // The position, depth and scale are set here, and both axes get the same scale so the dip can be
  // read from image_xscale alone. Every entity shares the one 120 by 120 picture.
  template <class T>
  T* make(double x, double y, double depth = 0, double scale = 1) {
    T* b = s.game().create_at_depth<T>(x, y, depth);
    b->sprite_index = square;
    b->image_xscale = b->image_yscale = scale;
    return b;
  }
  Scenario s;
  ImageId square = kNoImage;
};

TEST_F(Buttons, ATapDipsTheButtonAndClicksOnTheNinthUpdate) {
  struct Case {
    double scale;
    std::vector<double> drawn;
  };
  // The dip multiplies the button's own scale instead of replacing it: at 0.8 the first value is
  // 0.8 * 0.98 = 0.784 and the lowest is 0.8 * 0.95 = 0.76.
  for (const Case& c : {Case{1, {0.98, 0.97, 0.96, 0.95, 0.96, 0.97, 0.98, 0.99}},
                        Case{0.8, {0.784, 0.776, 0.768, 0.76, 0.768, 0.776, 0.784, 0.792}}}) {
    Clicker* b = make<Clicker>(300, 300, 0, c.scale);
    s.game().input().queue_touch(0, Input::Phase::Down, 300, 300);
    std::vector<double> scales;
    for (int f = 0; f < 8; ++f) {
      s.step();
      // The release is queued only after the first update has taken the press, so the two reach
      // the button in separate updates.
      if (f == 0) s.game().input().queue_touch(0, Input::Phase::Up, 300, 300);
      scales.push_back(b->image_xscale);
      EXPECT_EQ(b->clicks, 0);
    }
    for (size_t i = 0; i < scales.size(); ++i) EXPECT_NEAR(scales[i], c.drawn[i], 1e-9) << i;
    s.step();
    EXPECT_EQ(b->clicks, 1) << "the ninth update clicks";
    EXPECT_NEAR(b->image_xscale, c.scale, 1e-9);
    EXPECT_FALSE(b->btn_frozen);
    // The next case puts its button on the same spot, so this one has to go first.
    b->destroy();
  }
}

TEST_F(Buttons, DuringTheDipEveryButtonIsLockedButOtherTouchablesAreNot) {
  Clicker* a = make<Clicker>(200, 200);
  Clicker* other = make<Clicker>(600, 200);
  Floor* floor = make<Floor>(600, 450);
  // Each tap takes two updates, so the four taps fill updates 1 to 8 of the first button's dip.
  // All of them land before the click on the ninth, which falls within the ten steps that follow.
  s.tap(200, 200);
  s.tap(200, 200);  // a second tap on the same button
  s.tap(600, 200);  // and one on another button
  s.tap(600, 450);  // a touchable that is no button
  s.step(10);
  EXPECT_EQ(a->clicks, 1);
  EXPECT_EQ(other->clicks, 0);
  EXPECT_EQ(floor->presses, 1);
  EXPECT_TRUE(other->mt_enable) << "unlocked after the click";
}

TEST_F(Buttons, DestroyingAButtonDuringItsDipUnlocksTheOthers) {
  Clicker* a = make<Clicker>(200, 200);
  Clicker* other = make<Clicker>(600, 200);
  s.tap(200, 200);
  EXPECT_FALSE(other->mt_enable);
  a->destroy();
  // No update runs between the destroy and this check, so the unlocking has to happen within
  // destroy itself.
  EXPECT_TRUE(other->mt_enable);
}

TEST_F(Buttons, TheClickSoundFollowsTheSoundSwitch) {
  for (double sound : {1.0, 0.0}) {
    s.game().g.sound = sound;
    Clicker* b = make<Clicker>(300, 300);
    // Counted anew for each round, since the trace keeps the sounds of the round before.
    const size_t before = s.trace_of("sound").size();
    s.tap(300, 300);
    s.step(10);
    EXPECT_EQ(b->clicks, 1);
    const auto sounds = s.trace_of("sound");
    EXPECT_EQ(sounds.size() - before, sound == 1 ? 1u : 0u);
    if (sound == 1) {
      EXPECT_EQ(sounds.back()["asset"], "fx_button");
    }
    b->destroy();
  }
}

TEST_F(Buttons, TheTextButtonDipsSilentlyAndLocksNobody) {
  TextClicker* t = make<TextClicker>(200, 200);
  Clicker* b = make<Clicker>(600, 200);
  const size_t before = s.trace_of("sound").size();
  s.tap(200, 200);
  // Checked straight after the tap, two updates into the dip, when an ordinary button would still
  // hold the others locked.
  EXPECT_TRUE(b->mt_enable);
  s.step(10);
  EXPECT_EQ(t->clicks, 1);
  EXPECT_EQ(s.trace_of("sound").size(), before);
}

TEST(MenuButtons, EachGameButtonStartsItsGameWithThePushAndTheRightLearningMode) {
  struct Case {
    double x, y;
    bool shift;
    const char* room;
    bool learn;
  };
  // Each case launches its own scenario, because the click leaves the menu. The centre button
  // expects learning mode without Shift; the lower two expect it with Shift held.
  for (const Case& c : {Case{573, 267, false, "rm_g0_training", true},
                        Case{362, 115, false, "rm_g1_fillTruck", false},
                        Case{362, 430, true, "rm_g2_findColor", true},
                        Case{789, 115, false, "rm_g3_fillBoxes", false},
                        Case{789, 430, true, "rm_g4_drinkColors", true}}) {
    Scenario s;
    ASSERT_TRUE(s.launch_on("rm_menu"));
    ASSERT_EQ(s.game().count<btnGame>(), 5u);
    if (c.shift) s.game().input().queue_key(Key::Shift, true);
    s.tap(c.x, c.y);  // updates 1 and 2 of the dip
    s.step(6);
    ASSERT_EQ(s.room(), "rm_menu") << c.room << ": still dipping after eight updates";
    // Two updates from the tap and six more make eight. The ninth enters rm_free_res, and the
    // tenth reaches the game's room.
    s.step();
    ASSERT_EQ(s.room(), "rm_free_res") << c.room << ": the ninth update clicks";
    s.step();
    EXPECT_EQ(s.room(), c.room);
    EXPECT_EQ(s.game().g.learn, c.learn) << c.room;
    bool pushed = false;
    // Held in a variable because the loop below walks a part of it, which must outlive the loop's
    // first line.
    const auto state = s.game().state_json();
    for (const auto& e : state["entities"])
      if (e["type"] == "swap_room") pushed = e["fields"]["type"] == 1;
    EXPECT_TRUE(pushed) << c.room;
  }
}

TEST(MenuButtons, TheBackKeyDuringADipDoesNothingAndOtherwiseOpensTheExitDialogOnce) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Input& in = s.game().input();
  // The tap leaves the dip at its second update, so the back key pressed next arrives in the
  // middle of it.
  s.tap(362, 115);
  in.queue_key(Key::Back, true);
  s.step();
  in.queue_key(Key::Back, false);
  s.step();
  EXPECT_FALSE(s.game().exists<dlg>()) << "a button is in its dip";

  // A fresh scenario, so that no dip or key state from the first half can affect the dialog count.
  Scenario t;
  ASSERT_TRUE(t.launch_on("rm_menu"));
  Input& tin = t.game().input();
  tin.queue_key(Key::Back, true);
  t.step();
  tin.queue_key(Key::Back, false);
  t.step(2);
  ASSERT_EQ(t.game().count<dlg>(), 1u);
  EXPECT_EQ(t.game().first<dlg>()->name, "exit");
  // Pressed again, the key goes to the dialog (lower depth), which closes; no second dialog.
  tin.queue_key(Key::Back, true);
  t.step();
  EXPECT_EQ(t.game().count<dlg>(), 0u);
}

}  // namespace
}  // namespace hp::test
