// The touch dispatcher as fingers meet it: who gets the press, the release and the back key.
#include <gtest/gtest.h>

#include "input/drag.h"
#include "input/mtObj.h"
#include "input/screen_locker.h"
#include "tests/support/scenario.h"
#include "ui/btn.h"

namespace hp::test {
namespace {

using Log = std::vector<std::string>;

// Writes each hook it receives as "name:what" into a log shared with the fixture, so a single
// vector shows the order of calls across several pads. The log pointer must be set before a touch
// arrives, because note() follows it without a check.
struct Pad : mtObj {
  HP_ENTITY(Pad)
  Log* log = nullptr;
  std::string name;
  void note(const std::string& what) { log->push_back(name + ":" + what); }
  void on_press() override { note("press"); }
  void on_release_over() override { note("release_over"); }
  void on_release_anywhere() override { note("release_anywhere"); }
  void on_global_press() override { note("global_press"); }
  void on_back_key() override { note("back"); }
};

// Counts the calls of on_user(0) and ignores other numbers, which is how a test sees that the
// locker told its owner to close.
struct Owner : Entity {
  HP_ENTITY(Owner)
  int closed = 0;
  void on_user(int n) override {
    if (n == 0) ++closed;
  }
};

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the bodies need not check the
    // launch again.
    ASSERT_TRUE(s.launch_on("rm_langSel"));
    // The screen's own buttons would take the touches meant for the pads.
    for (btn* b : s.game().all<btn>()) b->destroy();
    square = s.solid_image(100, 100);
  }
  // An mtObj is hit through its mask, so the shared 100 by 100 square makes a pad touchable around
  // its position. Lower depth numbers win a press.
  Pad* pad(const std::string& name, double x, double y, double depth) {
    Pad* p = s.game().create_at_depth<Pad>(x, y, depth);
    p->mask_index = square;
    p->log = &log;
    p->name = name;
    return p;
  }
  Input& in() { return s.game().input(); }
  Scenario s;
  ImageId square = kNoImage;
  Log log;
};

// Both fingers are queued before the one step, so the dispatcher meets them in the same frame.
// Each pad has a finger of its own, yet -3 beats 5 and "deep" hears nothing.
TEST_F(Dispatch, TwoFingersOnTwoPadsInOneFramePressOnlyTheLowerDepth) {
  pad("deep", 200, 200, 5);
  pad("top", 600, 200, -3);
  in().queue_touch(0, Input::Phase::Down, 200, 200);
  in().queue_touch(1, Input::Phase::Down, 600, 200);
  s.step();
  EXPECT_EQ(log, (Log{"top:press"}));
}

TEST_F(Dispatch, SlidingOffAndLiftingGivesReleaseAnywhereOnly) {
  Pad* p = pad("p", 300, 300, 0);
  in().queue_touch(0, Input::Phase::Down, 300, 300);
  s.step();
  EXPECT_TRUE(p->mt_over);
  EXPECT_EQ(p->mt_devId_p, 0);
  // A move of 400 is well outside the 100 pixel square, so mt_over falls while mt_devId_p keeps
  // finger 0. That hold is why the later lift still reaches the pad.
  in().queue_touch(0, Input::Phase::Move, 700, 300);
  s.step();
  EXPECT_FALSE(p->mt_over) << "the finger left the pad";
  EXPECT_EQ(p->mt_mouse_x, 700) << "a held pad follows its finger";
  EXPECT_EQ(p->mt_mouse_xprev, 300);
  in().queue_touch(0, Input::Phase::Up, 700, 300);
  s.step();
  EXPECT_EQ(log, (Log{"p:press", "p:release_anywhere"}));
  EXPECT_EQ(p->mt_devId_p, -1);
}

TEST_F(Dispatch, LiftingOverThePadGivesReleaseOverThenAnywhere) {
  pad("p", 300, 300, 0);
  s.tap(300, 300);
  EXPECT_EQ(log, (Log{"p:press", "p:release_over", "p:release_anywhere"}));
}

TEST_F(Dispatch, ADisabledPadIsSkippedForTheOneBeneath) {
  Pad* top = pad("top", 400, 300, -5);
  pad("under", 400, 300, 1);
  // At depth -5 this pad would win the point both share; switched off, it must let the touch
  // through and not swallow it.
  top->mt_enable = false;
  s.tap(400, 300);
  EXPECT_EQ(log, (Log{"under:press", "under:release_over", "under:release_anywhere"}));
}

TEST_F(Dispatch, EqualDepthsGoToTheFirstCreated) {
  pad("first", 400, 300, 0);
  pad("second", 400, 300, 0);
  in().queue_touch(0, Input::Phase::Down, 400, 300);
  s.step();
  EXPECT_EQ(log, (Log{"first:press"}));
}

TEST_F(Dispatch, AGlobalPadHearsEveryStartAndEndOnceEvenWhenItHoldsTheFinger) {
  Pad* g = pad("g", 100, 100, 0);
  g->mt_global = true;
  in().queue_touch(2, Input::Phase::Down, 800, 400);  // far from it
  s.step();
  EXPECT_EQ(g->mt_globalDevId, 2);
  EXPECT_EQ(g->mt_mouse_x, 800);
  in().queue_touch(2, Input::Phase::Up, 810, 410);
  s.step();
  EXPECT_EQ(log, (Log{"g:global_press", "g:release_anywhere"}));
  log.clear();
  s.tap(100, 100, 0);
  // A global pad hears release_anywhere before release_over, the reverse of the order an ordinary
  // pad gets.
  EXPECT_EQ(log, (Log{"g:global_press", "g:press", "g:release_anywhere", "g:release_over"}))
      << "the finger that holds it ends once, so it is released once";
  EXPECT_EQ(g->mt_devId_p, -1);
  EXPECT_FALSE(g->mt_over);
  log.clear();
  // Held by one finger while another comes and goes: each end is heard once.
  in().queue_touch(0, Input::Phase::Down, 100, 100);
  s.step();
  // Finger 1 lands far from the pad, so it adds one global_press and, on lifting, one
  // release_anywhere. Finger 0 alone brings press and release_over, which makes six entries.
  in().queue_touch(1, Input::Phase::Down, 700, 300);
  s.step();
  in().queue_touch(1, Input::Phase::Up, 700, 300);
  s.step();
  in().queue_touch(0, Input::Phase::Up, 100, 100);
  s.step();
  EXPECT_EQ(log, (Log{"g:global_press", "g:press", "g:global_press", "g:release_anywhere",
                      "g:release_anywhere", "g:release_over"}));
}

TEST_F(Dispatch, APressOnAHeldPadMovesItToTheNewFinger) {
  Pad* p = pad("p", 300, 300, 0);
  in().queue_touch(0, Input::Phase::Down, 300, 300);
  s.step();
  // 310,310 is still inside the square around 300,300, so the held pad is pressed again and
  // mt_devId_p goes from 0 to 1. Finger 1 stays down to the end, so no release is logged.
  in().queue_touch(1, Input::Phase::Down, 310, 310);
  s.step();
  EXPECT_EQ(p->mt_devId_p, 1);
  in().queue_touch(0, Input::Phase::Up, 300, 300);
  s.step();
  EXPECT_EQ(log, (Log{"p:press", "p:press"})) << "the old finger's release no longer reaches it";
}

TEST_F(Dispatch, TheBackKeyGoesOnlyToTheLowestDepthThatAsksForIt) {
  // The pads stand off the screen at -900 to show that position plays no part in who gets the key.
  Pad* dialog = pad("dialog", -900, -900, -100);
  dialog->track_back_key = true;
  Pad* quiet = pad("quiet", -900, -900, -200);  // lower, but does not ask
  (void)quiet;
  Pad* far = pad("far", -900, -900, 99999);  // asks, but beyond the bound
  far->track_back_key = true;
  in().queue_key(Key::Back, true);
  s.step();
  // The key is pressed and let go in separate frames, so the single "back" in the log also shows
  // that the pair counts once.
  in().queue_key(Key::Back, false);
  s.step();
  EXPECT_EQ(log, (Log{"dialog:back"}));
}

TEST_F(Dispatch, TheBackKeyAtEqualDepthsGoesToTheFirstMade) {
  Pad* first = pad("first", -900, -900, -100);
  first->track_back_key = true;
  Pad* second = pad("second", -900, -900, -100);
  second->track_back_key = true;
  in().queue_key(Key::Back, true);
  s.step();
  in().queue_key(Key::Back, false);
  s.step();
  EXPECT_EQ(log, (Log{"first:back"}));
}

TEST_F(Dispatch, TheBackKeyWhereOnlyTheBackgroundAsksDoesNothingOffTheMenu) {
  in().queue_key(Key::Back, true);
  s.step();
  EXPECT_TRUE(s.debug_frames("bg: exit dialog").empty()) << "the language screen";
}

TEST_F(Dispatch, DraggingKeepsTheGrabOffset) {
  drag* d = s.game().create_at_depth<drag>(300, 300, 0);
  d->mask_index = square;
  // The grab is 20 right of and 10 above the object. With the finger at 420,390 the object must
  // stand at 420 - 20 = 400 and 390 + 10 = 400.
  in().queue_touch(0, Input::Phase::Down, 320, 290);
  s.step();
  in().queue_touch(0, Input::Phase::Move, 420, 390);
  s.step();
  EXPECT_DOUBLE_EQ(d->x, 400);
  EXPECT_DOUBLE_EQ(d->y, 400);
  in().queue_touch(0, Input::Phase::Up, 420, 390);
  s.step();
  EXPECT_FALSE(d->dragging);
}

TEST_F(Dispatch, TheScreenLockerCatchesTouchesBesideTheDialogAndTellsItsOwner) {
  auto* owner = s.game().create<Owner>(0, 0);
  Pad* dialog_part = pad("panel", 512, 287, -100);
  auto* locker = s.game().create<screen_locker>(0, 0);
  locker->obj = owner->ref();
  // One more than the panel's -100 gives -99, so the panel wins where the two overlap and the
  // locker takes the touches that miss it.
  locker->depth = dialog_part->depth + 1;
  s.tap(512, 287);
  EXPECT_EQ(owner->closed, 0) << "a press on the panel is the panel's";
  s.tap(50, 500);
  EXPECT_EQ(owner->closed, 1);
  EXPECT_DOUBLE_EQ(locker->x, s.game().g.view_x);
}

}  // namespace
}  // namespace hp::test
