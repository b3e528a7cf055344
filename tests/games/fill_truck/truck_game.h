#pragma once
// A headless fill-the-truck screen for the game's tests, with helpers to wait for a truck, find
// its pieces, hold one with a finger and finish trucks quickly.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "ads/mediation.h"
#include "games/fill_truck/g1_control.h"
#include "games/fill_truck/g1_shape.h"
#include "games/fill_truck/g1_truck.h"
#include "tests/support/scenario.h"

namespace hp::test {

class TruckGame : public ::testing::Test {
 protected:
  // Starts on the screen; `setting` adds saved settings, `config` product settings.
  bool start(const nlohmann::json& setting = nlohmann::json::object(),
             const nlohmann::json& config = nlohmann::json::object(), uint64_t seed = 1) {
    return s.launch_on("rm_g1_fillTruck", setting, s.seeded_options(seed, config));
  }
  Game& game() { return s.game(); }
  g1_control& control() { return *game().first<g1_control>(); }
  g1_truck* truck() { return game().first<g1_truck>(); }

  // Steps until the truck stands faded in and its pieces have made their entrance.
  g1_truck* wait_for_truck(int limit = 900) {
    for (int i = 0; i < limit; ++i) {
      g1_truck* t = truck();
      const std::vector<g1_shape*> ps = pieces();
      if (t && t->image_alpha >= 1 && !t->moveOut && !ps.empty() &&
          std::none_of(ps.begin(), ps.end(), [](const g1_shape* p) { return p->busy; }))
        return t;
      s.step();
    }
    ADD_FAILURE() << "no truck came";
    return nullptr;
  }
  std::vector<g1_shape*> pieces() { return game().all<g1_shape>(); }
  std::vector<g1_shape*> of_colour(bool truck_colour) {
    std::vector<g1_shape*> out;
    for (g1_shape* p : pieces())
      if ((p->color == truck()->color) == truck_colour) out.push_back(p);
    return out;
  }

  // Finger `id` goes down on the piece's centre; stepped once, it holds the piece.
  void press(const g1_shape& p, int id = 0) {
    game().input().queue_touch(id, Input::Phase::Down, p.x, p.y);
    s.step();
  }
  void move(int id, double x, double y) {
    game().input().queue_touch(id, Input::Phase::Move, x, y);
    s.step();
  }
  void lift(int id, double x, double y) {
    game().input().queue_touch(id, Input::Phase::Up, x, y);
    s.step();
  }
  // Carries the held piece's finger to (x, y) in a few moves and lifts it there.
  void carry_and_drop(int id, double from_x, double from_y, double x, double y) {
    for (int i = 1; i <= 4; ++i)
      move(id, from_x + (x - from_x) * i / 4, from_y + (y - from_y) * i / 4);
    lift(id, x, y);
  }
  // Stills every piece, so a test can set up where each one stands.
  void freeze_pieces() {
    for (g1_shape* p : pieces()) p->speed = 0;
  }

  // Ends the current truck as if it had driven off, without playing it.
  void finish_truck() {
    for (g1_shape* p : pieces()) p->destroy();
    if (g1_truck* t = truck()) t->destroy();
    control().user_event(g1_control::kTruckLeft);
  }
  void interstitial_ready(bool ready) { s.set_interstitial_ready(ready); }

  Scenario s;
};

}  // namespace hp::test
