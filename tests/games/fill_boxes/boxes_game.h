#pragma once
// A headless fill-the-boxes screen for the game's tests, with helpers to wait for the boxes, put
// a shape of a chosen colour on the conveyor, hold and drop one with a finger, and complete
// boxes quickly.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/mediation.h"
#include "games/fill_boxes/g3_box.h"
#include "games/fill_boxes/g3_boxTop.h"
#include "games/fill_boxes/g3_control.h"
#include "games/fill_boxes/g3_shape.h"
#include "tests/support/scenario.h"

namespace hp::test {

class BoxesGame : public ::testing::Test {
 protected:
  // Starts on the screen; `setting` adds saved settings, `config` product settings. No
  // interstitial loads unless a test asks for one.
  bool start(const nlohmann::json& setting = nlohmann::json::object(),
             nlohmann::json config = nlohmann::json::object(), uint64_t seed = 1,
             int window_w = 1280, int window_h = 720) {
    if (!config.contains("ads_test_inter_fills")) config["ads_test_inter_fills"] = false;
    Options o = s.seeded_options(seed, config);
    o.window_w = window_w;
    o.window_h = window_h;
    o.window_given = true;
    return s.launch_on("rm_g3_fillBoxes", setting, o);
  }
  Game& game() { return s.game(); }
  g3_control& control() { return *game().first<g3_control>(); }
  std::vector<g3_box*> boxes() { return game().all<g3_box>(); }
  std::vector<g3_shape*> shapes() { return game().all<g3_shape>(); }

  // Steps until `n` boxes stand there, faded in and none leaving.
  bool wait_for_boxes(size_t n, int limit = 900) {
    for (int i = 0; i < limit; ++i) {
      const auto bs = boxes();
      if (bs.size() == n && std::all_of(bs.begin(), bs.end(), [](const g3_box* b) {
            return b->image_alpha >= 1 && !b->busy;
          }))
        return true;
      s.step();
    }
    ADD_FAILURE() << "never " << n << " boxes";
    return false;
  }
  // Removes the shapes that came by themselves, so a test sets up the ones it needs.
  void clear_conveyor() {
    for (g3_shape* p : shapes())
      if (!p->placed) p->destroy();
    control().alarm[g3_control::kNextShape] = -1;  // and no more come
  }
  // A shape riding the conveyor at y, set up in `color`.
  g3_shape* ride(int color, int shape, double y) {
    auto* p = game().create_at_depth<g3_shape>(512, y, g3_shape::kDepth);
    p->color = color;
    p->shape = shape;
    p->user_event(g3_shape::kSetUp);
    return p;
  }
  void down(int id, double x, double y) {
    game().input().queue_touch(id, Input::Phase::Down, x, y);
    s.step();
  }
  void move(int id, double x, double y) {
    game().input().queue_touch(id, Input::Phase::Move, x, y);
    s.step();
  }
  void up(int id, double x, double y) {
    game().input().queue_touch(id, Input::Phase::Up, x, y);
    s.step();
  }
  // Takes the shape at its centre with finger `id`, carries it to (x, y) and lets it go there.
  void drag_to(const g3_shape& p, double x, double y, int id = 0) {
    const double fx = p.x, fy = p.y;
    down(id, fx, fy);
    for (int i = 1; i <= 4; ++i) move(id, fx + (x - fx) * i / 4, fy + (y - fy) * i / 4);
    up(id, x, y);
  }
  // Completes a box as if five shapes had landed in it: full, told to check, and stepped until
  // it has left.
  void complete(g3_box& b) {
    b.fill = g3_box::maxFill;
    b.user_event(g3_box::kLeave);
    for (int i = 0; i < 40 && b.alive(); ++i) s.step();
    ASSERT_FALSE(b.alive()) << "the full box never left";
  }
  void interstitial_ready(bool ready) { s.set_interstitial_ready(ready); }
  // How many times the effect `asset` has started since `mark`.
  int effects_since(size_t mark, const std::string& asset) const {
    const auto sounds = s.trace_of("sound");
    int n = 0;
    for (size_t i = mark; i < sounds.size(); ++i)
      if (sounds[i].value("asset", "") == asset) ++n;
    return n;
  }

  Scenario s;
};

}  // namespace hp::test
