#pragma once
// A headless find-the-colour screen for the game's tests, with helpers to wait for a set and its
// first question, find the characters, stand them apart and tap them, and finish sets quickly.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ads/mediation.h"
#include "games/find_color/g2_control.h"
#include "games/find_color/g2_shape.h"
#include "games/g2_shapeDrawer.h"
#include "tests/support/scenario.h"

namespace hp::test {

class ColorGame : public ::testing::Test {
 protected:
  // Starts on the screen; `setting` adds saved settings, `config` product settings.
  bool start(const nlohmann::json& setting = nlohmann::json::object(),
             const nlohmann::json& config = nlohmann::json::object(), uint64_t seed = 1,
             int window_w = 1280, int window_h = 720) {
    Options o = s.seeded_options(seed, config);
    o.window_w = window_w;
    o.window_h = window_h;
    return s.launch_on("rm_g2_findColor", setting, o);
  }
  Game& game() { return s.game(); }
  g2_control& control() { return *game().first<g2_control>(); }
  std::vector<g2_shape*> shapes() { return game().all<g2_shape>(); }
  int64_t screen_start() const {
    for (const auto& j : s.trace_of("room_start"))
      if (j["room"] == "rm_g2_findColor") return j["frame"].get<int64_t>();
    return -1;
  }

  // Steps until a colour is asked and every character has made its entrance; the asked one.
  g2_shape* wait_for_question(int limit = 900) {
    for (int i = 0; i < limit; ++i) {
      const std::vector<g2_shape*> cast = shapes();
      if (g2_shape* t = asked();
          t && std::none_of(cast.begin(), cast.end(), [](const g2_shape* p) { return p->busy; }))
        return t;
      s.step();
    }
    ADD_FAILURE() << "no colour was asked";
    return nullptr;
  }
  // The character whose colour is asked and that has not been found yet.
  g2_shape* asked() {
    for (g2_shape* p : shapes())
      if (p->target && !p->hit) return p;
    return nullptr;
  }
  g2_shape* not_asked(int skip = 0) {
    for (g2_shape* p : shapes())
      if (!p->target && skip-- == 0) return p;
    return nullptr;
  }
  std::string animation(const g2_shape& p) {
    const g2_shapeDrawer* d = p.drawer_entity();
    return d ? d->animation() : "";
  }

  // Stands the characters still in a row across the middle of the band, apart from each other.
  void stand_apart() {
    double x = 250;
    for (g2_shape* p : shapes()) {
      p->speed = 0;
      if (p->hit) continue;
      p->x = x;
      p->y = 288;
      x += 130;
    }
  }
  // A tap on the character's centre: down, a frame, up, a frame.
  void tap(const g2_shape& p, int id = 0) {
    const double x = p.x, y = p.y;
    game().input().queue_touch(id, Input::Phase::Down, x, y);
    s.step();
    game().input().queue_touch(id, Input::Phase::Up, x, y);
    s.step();
  }
  // Steps until the character has gone (run off); false when it did not within `limit`.
  bool until_gone(EntityRef ref, int limit = 600) {
    for (int i = 0; i < limit && game().resolve(ref); ++i) s.step();
    return !game().resolve(ref);
  }

  // Ends the current set as if its sixth character had been found.
  void finish_set() {
    for (g2_shape* p : shapes()) p->destroy();
    control().col_ind = control().shapeCount - 1;
    control().user_event(g2_control::kNextColour);
  }
  // The sound effects started since `mark`, by asset name, in order, but for the footsteps.
  std::vector<std::string> effects_since(size_t mark) const {
    std::vector<std::string> out;
    const auto sounds = s.trace_of("sound");
    for (size_t i = mark; i < sounds.size(); ++i)
      if (sounds[i].value("kind", "") == "effect" &&
          sounds[i].value("asset", "") != "snd_gc_shape_walk")
        out.push_back(sounds[i].value("asset", ""));
    return out;
  }
  void interstitial_ready(bool ready) { s.set_interstitial_ready(ready); }

  Scenario s;
};

}  // namespace hp::test
