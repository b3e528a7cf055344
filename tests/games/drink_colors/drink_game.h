#pragma once
// A headless drink-the-colours screen for the game's tests, with helpers to wait for the shape
// that asks, find the glasses, carry one with a finger and finish sets quickly.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "games/drink_colors/g4_control.h"
#include "games/drink_colors/g4_juice.h"
#include "games/drink_colors/g4_shape.h"
#include "tests/support/scenario.h"

namespace hp::test {

class DrinkGame : public ::testing::Test {
 protected:
  // Starts on the screen; `setting` adds saved settings, `config` product settings.
  bool start(const nlohmann::json& setting = nlohmann::json::object(),
             const nlohmann::json& config = nlohmann::json::object(), uint64_t seed = 1) {
    return s.launch_on("rm_g4_drinkColors", setting, s.seeded_options(seed, config));
  }
  Game& game() { return s.game(); }
  g4_control& control() { return *game().first<g4_control>(); }
  std::vector<g4_shape*> shapes() { return game().all<g4_shape>(); }
  std::vector<g4_juice*> glasses() { return game().all<g4_juice>(); }
  g4_shape* target() { return control().target_shape(); }
  g4_juice* glass_of(int color) {
    for (g4_juice* j : glasses())
      if (j->color == color) return j;
    return nullptr;
  }
  g4_juice* other_glass_than(int color) {
    for (g4_juice* j : glasses())
      if (j->color != color && j->stand) return j;
    return nullptr;
  }
  bool glasses_busy() {
    const auto gs = glasses();
    return std::any_of(gs.begin(), gs.end(), [](const g4_juice* j) { return j->busy; });
  }

  // Steps until the thirsty shape stands in the middle asking and the glasses can be taken.
  g4_shape* wait_for_asking(int limit = 900) {
    for (int i = 0; i < limit; ++i) {
      g4_shape* t = target();
      if (t && !t->moveIn && t->animation() == "Idle1" && !glasses_busy()) return t;
      s.step();
    }
    ADD_FAILURE() << "no shape came to ask";
    return nullptr;
  }

  // Takes the glass with a finger, carries it to (x, y) in a few moves and lets go there.
  void give(const g4_juice& j, double x, double y, int moves = 4) {
    const double fx = j.x, fy = j.y;
    Input& in = game().input();
    in.queue_touch(0, Input::Phase::Down, fx, fy);
    s.step();
    for (int i = 1; i <= moves; ++i) {
      in.queue_touch(0, Input::Phase::Move, fx + (x - fx) * i / moves, fy + (y - fy) * i / moves);
      s.step();
    }
    in.queue_touch(0, Input::Phase::Up, x, y);
    s.step();
  }
  // Gives the asking shape the glass it asked for and waits until it has run off.
  void serve_right() {
    g4_shape* t = wait_for_asking();
    ASSERT_NE(t, nullptr);
    const EntityRef who = t->ref();
    g4_juice* j = glass_of(t->color);
    ASSERT_NE(j, nullptr);
    give(*j, t->x, t->y);
    for (int i = 0; i < 600 && game().resolve(who); ++i) s.step();
    ASSERT_EQ(game().resolve(who), nullptr) << "the shape ran off";
  }

  // Ends the current set as if every shape had drunk, without playing it.
  void finish_set() {
    for (g4_shape* sh : shapes()) sh->destroy();
    control().user_event(g4_control::kNextTarget);
  }
  Scenario s;
};

}  // namespace hp::test
