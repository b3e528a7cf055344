#pragma once
// A headless run with the desktop's test ads, for the ad tests: started on the menu of a device
// that chose English before, with product settings of the test service.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ads/mediation.h"
#include "core/screen_flow.h"
#include "runtime/entity.h"
#include "services/outside/desktop_ads.h"
#include "tests/support/scenario.h"

namespace hp::test {

// Something that asks for an interstitial and waits to be called back, as the level-complete
// screen does: its own fallback is the timer kCallerFallback.
struct AdCaller : Entity {
  HP_ENTITY(AdCaller)
  std::vector<int> events;
  std::vector<int64_t> timers;
  void on_user(int n) override { events.push_back(n); }
  void on_timer(int n) override { timers.push_back(n); }
  void on_draw() override {}
};

class AdRun {
 public:
  // Starts on the menu; the window is `w` x `h`; `dev` turns on the development aids.
  bool start(const nlohmann::json& settings = nlohmann::json::object(), int w = 1280, int h = 720,
             bool dev = false) {
    s.write_file("setting.json", R"({"lang":"en","run":1})");
    Options o = s.options();
    o.window_w = w;
    o.window_h = h;
    o.dev = dev;
    if (!settings.empty()) o.config = s.write_config(settings);
    if (!s.launch(o)) return false;
    return s.step_until_room("rm_menu", 60);
  }

  Game& game() { return s.game(); }
  mediation& med() { return *s.game().first<mediation>(); }
  DesktopAds& ads() { return dynamic_cast<DesktopAds&>(*s.game().ads); }

  // Runs frames until `frame` is the last one run.
  void step_to(int64_t frame) {
    while (s.game().frames_run() <= frame) s.step();
  }
  int64_t frame() { return s.game().frame(); }
  void step(int frames = 1) { s.step(frames); }

  // Changes screen as the game does (through the intermediate screen) and waits to arrive.
  bool go(RoomId room) {
    room_goto_ext(s.game(), room, kPush, true);
    return s.step_until_room(s.game().room_name(room), 60);
  }

  // The frames of every call of the ad service with this name, and their arguments.
  std::vector<int64_t> calls(const std::string& name) const {
    std::vector<int64_t> out;
    for (const auto& t : s.trace_of("ad"))
      if (t["call"] == name) out.push_back(t["frame"].get<int64_t>());
    return out;
  }
  std::vector<nlohmann::json> call_args(const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& t : s.trace_of("ad"))
      if (t["call"] == name) out.push_back(t["args"]);
    return out;
  }
  // The payloads of the "ads_counter" events, the "tick" twins left out.
  std::vector<std::string> counters() const {
    std::vector<std::string> out;
    for (const auto& a : s.trace_of("analytics")) {
      if (a["name"] != "ads_counter" || !a["payload"].is_string()) continue;
      const std::string p = a["payload"].get<std::string>();
      if (p.find("\"tick\"") == std::string::npos) out.push_back(p);
    }
    return out;
  }
  // The frame at which the room last started.
  int64_t room_started(const std::string& room) const {
    int64_t at = -1;
    for (const auto& t : s.trace_of("room_start"))
      if (t["room"] == room) at = t["frame"].get<int64_t>();
    return at;
  }
  void notify(nlohmann::json n) { s.game().post(std::move(n)); }

  Scenario s;
};

inline nlohmann::json ad_note(const std::string& type, const std::string& action, int sta) {
  return {{"id", kAdServiceId}, {"type", type}, {"action", action}, {"sta", sta}};
}

}  // namespace hp::test
