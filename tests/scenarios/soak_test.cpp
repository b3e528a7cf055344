// A long random-touch soak: from a fresh save directory, the headless game is driven for
// thousands of frames by random touches (points 0 to 4, anywhere in the visible area and a
// little outside it, several at once), back-key and Shift presses, stray notifications and
// screen changes to any screen in any mode, and after every frame the things that must always
// hold are checked. Under the sanitizers (scripts/soak-asan.sh) it also finds memory errors.
//
// HUEPALS_SOAK_FRAMES sets the frames per seed (default kDefaultFrames); a broken invariant
// names the seed, the frame and the last things the soak did, so it can be replayed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <set>
#include <string>

#include "core/rooms.h"
#include "core/screen_flow.h"
#include "core/swap_room.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

using nlohmann::json;

constexpr int kDefaultFrames = 2000;
// Each seed on its own window: wide, narrow and tall screens fit the view differently. The
// windows are small because pixels are only made for captures and screenshots, which would
// otherwise take most of the soak's time.
struct SoakRun {
  uint64_t seed;
  int window_w, window_h;
};
constexpr SoakRun kRuns[] = {{1, 320, 180}, {2, 400, 300}, {3, 480, 216}};
constexpr size_t kMaxEntities = 500;
constexpr size_t kMaxReleaseQueue = 64;
constexpr size_t kHistory = 40;
constexpr double kModes[] = {-1, 0, 1, 7};

int soak_frames() {
  const char* text = std::getenv("HUEPALS_SOAK_FRAMES");
  const int frames = text ? std::atoi(text) : 0;
  return frames > 0 ? frames : kDefaultFrames;
}

// splitmix64: the same seed drives the same soak everywhere.
class Rng {
 public:
  explicit Rng(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
  bool chance(double p) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < p; }
  double between(double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(next() >> 11) * 0x1.0p-53;
  }

 private:
  uint64_t state_;
};

class Soak {
 public:
  Soak(Scenario& s, uint64_t seed) : s_(s), rng_(seed) {}

  // One frame of random input, then the frame, then the invariants. False once one broke.
  bool frame() {
    act();
    s_.step();
    return check();
  }
  // What went wrong, with the actions before it.
  std::string report() const {
    std::string out = broken_ + "\nlast actions:";
    for (const std::string& a : history_) out += "\n  " + a;
    return out;
  }

 private:
  void note(const std::string& action) {
    history_.push_back("frame " + std::to_string(s_.game().frames_run()) + ": " + action);
    if (history_.size() > kHistory) history_.pop_front();
  }

  void act() {
    for (int id = 0; id < kTouchPoints; ++id) touch(id);
    if (rng_.chance(0.01)) all_fingers_down();
    key(Key::Back, "back", 0.01);
    key(Key::Shift, "shift", 0.02);
    if (rng_.chance(0.01)) notify();
    if (rng_.chance(1.0 / 150)) change_screen();
  }

  // A point in the visible area, or a little outside it.
  void somewhere(double& x, double& y) {
    const View& v = s_.game().view();
    x = rng_.between(v.x - 60, v.x + v.w + 60);
    y = rng_.between(v.y - 60, v.y + v.h + 60);
  }

  void touch(int id) {
    Input& in = s_.game().input();
    double x = 0, y = 0;
    somewhere(x, y);
    const bool down = in.will_be_down(id);
    // Point 0 is touched most, as a child's first finger would be.
    const double press = id == 0 ? 0.06 : 0.015;
    Input::Phase phase;
    if (!down && rng_.chance(press)) {
      phase = Input::Phase::Down;
    } else if (down && rng_.chance(0.3)) {
      phase = Input::Phase::Move;
    } else if (down && rng_.chance(0.12)) {
      phase = Input::Phase::Up;
    } else {
      return;
    }
    static constexpr const char* kPhase[] = {"down", "move", "up"};
    in.queue_touch(id, phase, x, y);
    note("touch " + std::string(kPhase[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
         std::to_string(x) + " " + std::to_string(y));
  }

  void all_fingers_down() {
    for (int id = 0; id < kTouchPoints; ++id) {
      if (s_.game().input().will_be_down(id)) continue;
      double x = 0, y = 0;
      somewhere(x, y);
      s_.game().input().queue_touch(id, Input::Phase::Down, x, y);
    }
    note("every finger down");
  }

  void key(Key k, const char* name, double p) {
    if (!rng_.chance(p)) return;
    const bool down = !s_.game().input().key_held(k);
    s_.game().input().queue_key(k, down);
    note(std::string("key ") + name + (down ? " down" : " up"));
  }

  json stray_value(int depth) {
    switch (rng_.below(depth > 2 ? 4 : 6)) {
      case 0:
        return nullptr;
      case 1:
        return rng_.between(-1e6, 1e6);
      case 2:
        return std::string(static_cast<size_t>(rng_.below(12)),
                           'a' + static_cast<char>(rng_.below(26)));
      case 3:
        return rng_.chance(0.5);
      case 4: {
        json a = json::array();
        for (int i = rng_.below(4); i > 0; --i) a.push_back(stray_value(depth + 1));
        return a;
      }
      default: {
        json o = json::object();
        for (int i = rng_.below(4); i > 0; --i)
          o[std::string(1, 'a' + static_cast<char>(rng_.below(26)))] = stray_value(depth + 1);
        return o;
      }
    }
  }

  void notify() {
    json n;
    switch (rng_.below(4)) {
      case 0:
        n = {{"id", "assets_copy"}};
        break;
      case 1:
        n = {{"id", "remote_config"}, {"fetch", rng_.below(3)}};
        break;
      case 2:
        n = {{"id", stray_value(2)}, {"fetch", stray_value(2)}};
        break;
      default:
        n = stray_value(0);
        break;
    }
    note("notify " + n.dump());
    s_.game().post(std::move(n));
  }

  // To any screen a player can be on, at any moment, a running change included: the logo
  // screen runs start-up once and the intermediate screen is passed on every change, so
  // neither is a target, and no player reaches the cast's review screen.
  void change_screen() {
    Game& g = s_.game();
    RoomId room = rm_start;
    while (room == rm_start || room == rm_free_res || room == rm_gallery)
      room = rng_.below(kRoomCount);
    const double mode = kModes[rng_.below(4)];
    note("room_goto_ext " + g.room_name(room) + " mode " + std::to_string(mode));
    room_goto_ext(g, room, mode, true);
  }

  bool fail(const std::string& what) {
    broken_ = "after frame " + std::to_string(s_.game().frame()) + " in " + s_.room() + ": " + what;
    return false;
  }

  bool check() {
    Game& g = s_.game();
    if (g.room() < 0 || g.room() >= kRoomCount) return fail("no known room");
    if (g.count<swap_room>() > 1)
      return fail(std::to_string(g.count<swap_room>()) + " transition entities");
    if (g.entities().size() >= kMaxEntities)
      return fail(std::to_string(g.entities().size()) + " entities");
    if (g.g.load_res.size() >= kMaxReleaseQueue)
      return fail(std::to_string(g.g.load_res.size()) + " images waiting for release");
    try {
      (void)g.state_json().dump();
    } catch (const json::exception& e) {
      return fail(std::string("the state does not serialise: ") + e.what());
    }
    return true;
  }

  Scenario& s_;
  Rng rng_;
  std::deque<std::string> history_;
  std::string broken_;
};

TEST(Soak, RandomTouchesKeysNotificationsAndScreenChangesKeepTheInvariants) {
  const int frames = soak_frames();
  std::set<std::string> rooms, started;
  for (const SoakRun& run : kRuns) {
    SCOPED_TRACE("seed " + std::to_string(run.seed));
    Scenario s;
    Options o = s.options();
    o.window_w = run.window_w;
    o.window_h = run.window_h;
    ASSERT_TRUE(s.launch(o));
    Soak soak(s, run.seed);
    for (int f = 0; f < frames; ++f) {
      // A child who ends the game (the exit dialog) opens it again on the same saved data.
      if (s.session().finished()) {
        ASSERT_TRUE(s.launch(o));
      }
      if (!soak.frame()) {
        ADD_FAILURE() << soak.report();
        break;
      }
    }
    for (RoomId r = 0; r < kRoomCount; ++r)
      if (r != rm_gallery) rooms.insert(s.game().room_name(r));
    for (const std::string& room : s.rooms_started()) started.insert(room);
  }
  // The soak itself must keep reaching every screen, or it tests less than it claims (a soak
  // shorter than the default is a quick look and may miss some).
  if (frames < kDefaultFrames) return;
  for (const std::string& room : rooms)
    if (!started.count(room)) ADD_FAILURE() << "the soak never reached " << room;
}

// Found by the soak: a change asked for while the transition of the last one still runs (a
// timer, a button on the arriving screen) must leave one transition, which keeps presentation
// until it ends.
TEST(Soak, ASecondChangeDuringATransitionLeavesOneTransition) {
  Scenario s;
  ASSERT_TRUE(s.launch_on("rm_menu"));
  Game& g = s.game();
  room_goto_ext(g, rm_g1_fillTruck, kPush, true);
  ASSERT_TRUE(s.step_until_room("rm_g1_fillTruck", 10));
  ASSERT_TRUE(g.exists<swap_room>());
  room_goto_ext(g, rm_g2_findColor, kFade, true);
  for (int f = 0; f < 40; ++f) {
    s.step();
    ASSERT_LE(g.count<swap_room>(), 1u) << "frame " << f << " in " << s.room();
    if (g.exists<swap_room>()) {
      EXPECT_FALSE(g.auto_present()) << "frame " << f;
    }
  }
  EXPECT_EQ(s.room(), "rm_g2_findColor");
  EXPECT_TRUE(g.auto_present());
}

}  // namespace
}  // namespace hp::test
