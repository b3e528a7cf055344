/*
 * Feeds short lists of window events to a new WindowPresence and checks whether the game is paused
 * after the last one. A window that is minimised or hidden and a window without the focus are
 * separate reasons to pause, and undoing one leaves the other in force.
 */
#include "platform/sdl/window_presence.h"

#include <gtest/gtest.h>

#include <vector>

namespace hp {
namespace {

using E = WindowPresence::Event;

TEST(WindowPresence, TheGamePausesWhileTheWindowIsAwayAndOnlyThen) {
  struct Case {
    const char* name;
    // The second setting counts only while the first is on: in the last case the first is off, and
    // neither the minimised window nor the lost focus pauses the game.
    bool pause_when_away, pause_on_focus_loss;
    std::vector<E> events;
    bool paused;
  };
  const Case cases[] = {
      {"a fresh window", true, true, {}, false},
      {"minimised", true, true, {E::Minimised}, true},
      {"hidden", true, true, {E::Hidden}, true},
      {"minimised and restored", true, true, {E::Minimised, E::Restored}, false},
      {"hidden and shown", true, true, {E::Hidden, E::Shown}, false},
      {"minimised, then maximised from the task bar",
       true,
       true,
       {E::Minimised, E::Maximised},
       false},
      {"focus lost", true, true, {E::FocusLost}, true},
      {"focus lost and back", true, true, {E::FocusLost, E::FocusGained}, false},
      {"focus lost with the setting off", true, false, {E::FocusLost}, false},
      {"minimised with the focus setting off", true, false, {E::Minimised}, true},
      // Restoring a window still without the focus keeps it paused, and the other way round.
      {"minimised, unfocused, restored",
       true,
       true,
       {E::Minimised, E::FocusLost, E::Restored},
       true},
      {"unfocused, minimised, focused",
       true,
       true,
       {E::FocusLost, E::Minimised, E::FocusGained},
       true},
      {"driven by a program", false, true, {E::Minimised, E::FocusLost}, false},
  };
  for (const Case& c : cases) {
    WindowPresence presence(c.pause_when_away, c.pause_on_focus_loss);
    for (E e : c.events) presence.on(e);
    EXPECT_EQ(presence.paused(), c.paused) << c.name;
  }
}

}  // namespace
}  // namespace hp
