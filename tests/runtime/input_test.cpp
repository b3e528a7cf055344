/*
 * Checks how queued touches and keys are spread over frames. Events are only queued at first;
 * begin_frame() then applies as many as fit and leaves the rest for later frames, so a press and
 * its release never fall in the same frame. Each point and each key waits on its own events alone.
 * The started, ended, pressed and released flags last one frame, while down and held stay until
 * the release is applied.
 */
#include "runtime/input.h"

#include <gtest/gtest.h>

namespace hp {
namespace {

using Phase = Input::Phase;

TEST(Input, ATapQueuedInOneStepStartsAndEndsInTwoFrames) {
  Input in;
  ASSERT_TRUE(in.queue_touch(0, Phase::Down, 10, 20));
  ASSERT_TRUE(in.queue_touch(0, Phase::Up, 11, 21));
  // The answer looks past the queue to where the point will end up: down, then up, gives false
  // even though no frame has run yet.
  EXPECT_FALSE(in.will_be_down(0));

  // The down is applied and the up is held back, so game code that looks once a frame still sees
  // the touch.
  in.begin_frame();
  EXPECT_TRUE(in.point(0).started);
  EXPECT_TRUE(in.point(0).down);
  EXPECT_FALSE(in.point(0).ended);
  EXPECT_EQ(in.pointer_x(), 10);
  EXPECT_EQ(in.pointer_y(), 20);

  in.begin_frame();
  EXPECT_FALSE(in.point(0).started);
  EXPECT_TRUE(in.point(0).ended);
  EXPECT_FALSE(in.point(0).down);
  EXPECT_EQ(in.pointer_x(), 11);

  in.begin_frame();
  EXPECT_FALSE(in.point(0).ended);
  EXPECT_EQ(in.pointer_y(), 21);  // the last position stays after the point lifts
}

TEST(Input, EventsOfAPointStayInOrderWhileHeldBack) {
  Input in;
  ASSERT_TRUE(in.queue_touch(1, Phase::Down, 0, 0));
  ASSERT_TRUE(in.queue_touch(1, Phase::Move, 5, 5));
  ASSERT_TRUE(in.queue_touch(1, Phase::Up, 6, 6));
  ASSERT_TRUE(in.queue_touch(1, Phase::Down, 50, 50));
  ASSERT_TRUE(in.queue_touch(2, Phase::Down, 90, 90));
  // This move belongs to the second touch, so it must wait with it. Applied early, it would drag
  // the first touch to 51.
  ASSERT_TRUE(in.queue_touch(1, Phase::Move, 51, 51));

  in.begin_frame();  // the move follows the down; the up waits; point 2 is not held up
  EXPECT_TRUE(in.point(1).started);
  EXPECT_EQ(in.point(1).x, 5);
  EXPECT_TRUE(in.point(2).started);

  in.begin_frame();  // the second down waits behind the up
  EXPECT_TRUE(in.point(1).ended);
  EXPECT_FALSE(in.point(1).started);
  EXPECT_EQ(in.point(1).x, 6);
  EXPECT_TRUE(in.point(2).down);
  EXPECT_FALSE(in.point(2).started);

  // The second down and its move now fit in one frame, so the point starts at 51 and not at 50.
  in.begin_frame();
  EXPECT_TRUE(in.point(1).started);
  EXPECT_EQ(in.point(1).x, 51);
  EXPECT_TRUE(in.will_be_down(1));
}

TEST(Input, RefusesEventsThatCannotHappen) {
  Input in;
  // A move or an up needs a point that is down once the queue has run, and indexes must lie from 0
  // to kTouchPoints - 1. A refused event returns false and is not queued.
  EXPECT_FALSE(in.queue_touch(0, Phase::Move, 1, 1));
  EXPECT_FALSE(in.queue_touch(0, Phase::Up, 1, 1));
  EXPECT_FALSE(in.queue_touch(-1, Phase::Down, 1, 1));
  EXPECT_FALSE(in.queue_touch(kTouchPoints, Phase::Down, 1, 1));
  EXPECT_FALSE(in.will_be_down(kTouchPoints));
  ASSERT_TRUE(in.queue_touch(4, Phase::Down, 1, 1));
  EXPECT_FALSE(in.queue_touch(4, Phase::Down, 2, 2));  // already down once the queue runs
  ASSERT_TRUE(in.queue_touch(4, Phase::Up, 1, 1));
  EXPECT_FALSE(in.queue_touch(4, Phase::Move, 1, 1));
  in.begin_frame();
  EXPECT_TRUE(in.point(4).down);
  EXPECT_FALSE(in.queue_touch(4, Phase::Up, 1, 1));  // its up is queued already
  // Two more frames are needed: the first applies the queued up, the second clears the ended flag
  // it set.
  in.begin_frame();
  in.begin_frame();
  EXPECT_FALSE(in.point(4).started || in.point(4).ended || in.point(4).down);
  EXPECT_FALSE(in.point(0).started || in.point(0).down);  // refused events left no trace
}

TEST(Input, KeysArePressedHeldAndReleased) {
  Input in;
  in.queue_key(Key::Back, true);
  // The repeat must not count as a second press, or Back would be pressed again later.
  in.queue_key(Key::Back, true);  // a key repeat
  in.queue_key(Key::Back, false);
  // Shift is queued behind Back's waiting release, yet it is pressed in the first frame.
  in.queue_key(Key::Shift, true);
  in.begin_frame();
  EXPECT_TRUE(in.key_pressed(Key::Back));
  EXPECT_TRUE(in.key_held(Key::Back));
  EXPECT_FALSE(in.key_released(Key::Back));
  EXPECT_TRUE(in.key_pressed(Key::Shift));
  in.begin_frame();
  EXPECT_FALSE(in.key_pressed(Key::Back));
  EXPECT_TRUE(in.key_released(Key::Back));
  EXPECT_FALSE(in.key_held(Key::Back));
  EXPECT_TRUE(in.key_held(Key::Shift));
  EXPECT_FALSE(in.key_pressed(Key::Shift));
  in.queue_key(Key::Ctrl, false);  // an up of a key that is not held changes nothing
  in.begin_frame();
  EXPECT_FALSE(in.key_released(Key::Ctrl) || in.key_released(Key::Back));
}

TEST(Input, AQuickDoublePressKeepsEveryChange) {
  Input in;
  in.queue_key(Key::Tab, true);
  in.queue_key(Key::Tab, false);
  in.queue_key(Key::Tab, true);
  in.queue_key(Key::Tab, false);
  // Four changes to one key take four frames, one each, so neither press is merged or lost.
  const bool expected_pressed[] = {true, false, true, false};
  const bool expected_released[] = {false, true, false, true};
  for (int frame = 0; frame < 4; ++frame) {
    in.begin_frame();
    EXPECT_EQ(in.key_pressed(Key::Tab), expected_pressed[frame]) << frame;
    EXPECT_EQ(in.key_released(Key::Tab), expected_released[frame]) << frame;
  }
}

TEST(Input, KeyNames) {
  const Key keys[] = {Key::Back, Key::Shift, Key::Ctrl, Key::Tab, Key::Home};
  const char* names[] = {"back", "shift", "ctrl", "tab", "home"};
  // Both arrays are indexed up to kKeyCount, so a new key needs an entry in each, at the same
  // position.
  for (int i = 0; i < kKeyCount; ++i) {
    Key k{};
    ASSERT_TRUE(key_from_name(names[i], k)) << names[i];
    EXPECT_EQ(k, keys[i]);
    EXPECT_STREQ(key_name(keys[i]), names[i]);
  }
  Key k{};
  EXPECT_FALSE(key_from_name("escape", k));
  // Names match by exact case: "back" is a key and "Back" is not.
  EXPECT_FALSE(key_from_name("Back", k));
}

}  // namespace
}  // namespace hp
