// Long soaks of the headless game from a fresh save directory, checking after every frame the
// things that must always hold. Under the sanitizers (scripts/soak-asan.sh) they also find
// memory errors.
//
// Natural play: only touches and the back key, as a child and a parent would give them. The
// child taps and drags what is on the screen, presses anywhere with several fingers and now and
// then the back key; a parent answers the parental question right at a set rate. Beside them
// come, each at its own rate, what a device does to a game: the network going and coming, the
// desktop keys, stray and ad-service notifications, the window resized (to a phone held upright
// too); seeds run as phones too, with ads that fail.
// A stuck-screen detector makes sure no screen traps its player: after a while on one screen
// (or whenever the player wants out) the soak looks for a way out with the ways the screen table
// below gives it, and a screen it cannot leave within kWayOutFrames is a failure naming it.
//
// Jumping: random touches plus screen changes to any screen in any mode, at any moment, a
// running change included, for the states natural play reaches rarely.
//
// HUEPALS_SOAK_FRAMES sets the natural frames per seed, HUEPALS_SOAK_SEEDS its seeds ("1,2,7"
// or "1-10"), HUEPALS_SOAK_JUMP_FRAMES the jumping frames. A broken invariant or a stuck screen
// names the seed, the device, the frame, what was on the screen and the last things the soak
// did, so it can be replayed; HUEPALS_SOAK_LOG=1 prints every act but the touches as it goes,
// HUEPALS_SOAK_ROUTE=1 the screens each seed passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/rooms.h"
#include "core/screen_flow.h"
#include "core/swap_room.h"
#include "input/mtObj.h"
#include "parental/capBtn.h"
#include "parental/captcha.h"
#include "platform/headless/headless_platform.h"
#include "services/outside/desktop_ads.h"
#include "tests/support/scenario.h"

namespace hp::test {
namespace {

using nlohmann::json;

// ---------------------------------------------------------------- the screens and their ways out

// How a player leaves each screen. A new screen joins the soak with a row here: the entity
// types whose tap leaves it (tried in turn, each a few times), whether the back key does, or
// that it leaves by itself. A screen that is reached and has no row fails the soak.
struct ScreenWays {
  const char* room;
  std::vector<std::string_view> taps;
  bool back_key = false;
  // Entity types dragged up or down on the way out (a list to scroll).
  std::vector<std::string_view> drags = {};
  bool leaves_itself = false;
  // A screen that has no way out of its own yet: the soak leaves it by a jump to the menu, and
  // says so, until it is built; it need not be reached either.
  bool unbuilt = false;
};

const std::vector<ScreenWays>& screen_table() {
  static const std::vector<ScreenWays> table = {
      {"rm_start", {}, false, {}, true},
      {"rm_free_res", {}, false, {}, true},
      {"rm_langSel", {"btn_loc_back", "btn_lang"}, true},
      {"rm_menu", {"btnGame0", "btnGame1", "btnGame2", "btnGame3", "btnGame4", "btn_parental",
                   "lang_menu"}},
      {"rm_parental", {"btnBackParental"}, true},
      // The confirm button opens the year list on a first visit; OK or Cancel closes it.
      {"rm_age_input", {"age_input_confirm", "age_input_btn"}, false, {"age_input_list"}},
      {"rm_g0_training", {"btnBack"}, true},
      {"rm_g1_fillTruck", {"btnBack"}, true},
      {"rm_g2_findColor", {"btnBack"}, true},
      {"rm_g3_fillBoxes", {"btnBack"}, true},
      {"rm_g4_drinkColors", {"btnBack"}, true},
  };
  return table;
}

const ScreenWays* ways_of(const std::string& room) {
  for (const ScreenWays& w : screen_table())
    if (room == w.room) return &w;
  return nullptr;
}

// Things laid over a screen that must be closed before its own ways out can be used: the
// parental question (answered right, as the parent who wants out would) and the dialogs.
const std::vector<std::string_view> kOverlayCloses = {"btn_close", "dlg_btn"};

// ---------------------------------------------------------------- rates and lengths

constexpr int kDefaultNaturalFrames = 8000;
constexpr int kDefaultJumpFrames = 2000;
constexpr size_t kMaxEntities = 500;
constexpr size_t kMaxReleaseQueue = 64;
constexpr size_t kHistory = 400;
constexpr double kModes[] = {-1, 0, 1, 7};

// Natural play, per frame unless said otherwise.
constexpr double kAimedTap = 1.0 / 40;     // the child taps something on the screen
constexpr double kAimedDrag = 1.0 / 120;   // and drags it somewhere
constexpr double kBackKey = 1.0 / 600;
constexpr double kParentAnswers = 0.5;     // of the parental questions that open
constexpr double kWantsOut = 1.0 / 1500;   // the player decides to leave the screen
constexpr double kNetworkToggle = 1.0 / 3000;
constexpr double kDesktopKey = 1.0 / 1500;  // Ctrl, Tab, Home: each
constexpr double kStrayNotice = 1.0 / 400;
constexpr double kAdNotice = 1.0 / 300;
constexpr double kResize = 1.0 / 4000;
// What a window is resized to: the devices' shapes, and a phone turned upright.
constexpr int kResizes[][2] = {{320, 180}, {400, 300}, {480, 216}, {300, 300}, {180, 320}};
// The stuck-screen detector: the player looks for the way out after this long on one screen,
// tries one way every kTryEvery frames, and must be out within kWayOutFrames.
constexpr int kCalmFrames = 1800;
constexpr int kTryEvery = 24;
constexpr int kWayOutFrames = 1200;

int env_int(const char* name, int fallback) {
  const char* text = std::getenv(name);
  const int value = text ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

// "1,2,7" or "1-10" or a mix; the fallback when unset or unreadable.
std::vector<uint64_t> soak_seeds(std::vector<uint64_t> fallback) {
  const char* text = std::getenv("HUEPALS_SOAK_SEEDS");
  if (!text || !*text) return fallback;
  std::vector<uint64_t> seeds;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    const size_t dash = part.find('-');
    const uint64_t from = std::strtoull(part.c_str(), nullptr, 10);
    const uint64_t to = dash == std::string::npos ? from
                                                  : std::strtoull(part.c_str() + dash + 1, nullptr, 10);
    for (uint64_t s = from; s <= to && s - from < 10000; ++s) seeds.push_back(s);
  }
  return seeds.empty() ? fallback : seeds;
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

// ---------------------------------------------------------------- the device a seed plays on

// Each seed on its own device: window shape, platform, ads and development aids vary. The
// windows are small because pixels are only made for captures and screenshots.
struct Device {
  int window_w, window_h;
  PlatformType platform;
  bool dev;
  json config;  // product settings
};

Device device_for(uint64_t seed) {
  static const int kWindows[][2] = {{320, 180}, {400, 300}, {480, 216}, {300, 300}};
  static const PlatformType kPlatforms[] = {PlatformType::Desktop, PlatformType::Android,
                                            PlatformType::Ios};
  // The ad service fills or fails, and asks for the user's age in some runs (the age gate).
  static const json kAds[] = {
      json::object(),
      {{"ads_test_banner_fills", false}, {"ads_test_inter_fills", false},
       {"ads_test_cmp", {"age_gate"}}},
      {{"ads_test_show_fails", true}, {"ads_test_close_delay", 0},
       {"ads_test_cmp", {"age_gate", "consent_get"}}},
      {{"ads_test_inter_load_frames", 1}, {"ads_test_close_delay", 5},
       {"ads_test_cmp", {"consent_get"}}},
  };
  Device d;
  d.window_w = kWindows[seed % 4][0];
  d.window_h = kWindows[seed % 4][1];
  d.platform = kPlatforms[seed % 3];
  d.dev = seed % 5 == 4;
  d.config = kAds[(seed / 2) % 4];
  // No remote configuration to wait for in most runs; the shipped one in some.
  if (seed % 3 != 1) d.config["remote_config_source"] = "";
  return d;
}

// ---------------------------------------------------------------- the player

class Soak {
 public:
  enum class Mode { Natural, Jumping };

  Soak(Scenario& s, uint64_t seed, Mode mode) : s_(s), rng_(seed), mode_(mode) {}

  // One frame of input, then the frame, then the invariants and the detector. False once one
  // broke.
  bool frame() {
    // An Android device's platform reports its prepared files once, early in each run; the
    // desktop build has no service that would (the logo screen waits for it).
    if (g().device().platform() == PlatformType::Android && g().frames_run() == files_ready_at_)
      post({{"id", "assets_copy"}});
    watch_room();
    if (seeking_) {
      seek();
    } else if (mode_ == Mode::Natural) {
      play();
    } else {
      jump_around();
    }
    s_.step();
    return check();
  }
  // A run that ended itself (the exit dialog) is opened again on the same saved data.
  void relaunched() {
    files_ready_at_ = 1 + rng_.below(150);
    room_.clear();
    seeking_ = false;
    down_.clear();
  }
  std::string report() const {
    std::string out = broken_ + "\nlast actions:";
    for (const std::string& a : history_) out += "\n  " + a;
    return out;
  }
  const std::set<std::string>& jumped_from() const { return jumped_from_; }
  int ways_out_found() const { return ways_out_found_; }

 private:
  Game& g() { return s_.game(); }

  void note(const std::string& action) {
    history_.push_back("frame " + std::to_string(g().frames_run()) + ": " + action);
    if (std::getenv("HUEPALS_SOAK_LOG") && action.rfind("touch", 0) != 0)
      std::printf("%s %s\n", history_.back().c_str(), s_.room().c_str());
    if (history_.size() > kHistory) history_.pop_front();
  }

  // ------------------------------------------------------------ the stuck-screen detector

  bool interstitial_up() {
    const auto* ads = dynamic_cast<const DesktopAds*>(g().ads.get());
    return ads && ads->interstitial_up();
  }

  void watch_room() {
    if (interstitial_up() != inter_up_) {
      inter_up_ = !inter_up_;
      note(std::string("an interstitial ") + (inter_up_ ? "comes up" : "goes") + " on " + s_.room());
    }
    const std::string room = s_.room();
    if (room != room_) {
      if (seeking_) ++ways_out_found_;
      room_ = room;
      on_room_ = 0;
      seeking_ = false;
      return;
    }
    ++on_room_;
    if (!seeking_ && (on_room_ >= kCalmFrames || (mode_ == Mode::Natural && rng_.chance(kWantsOut))))
      start_seeking();
  }

  void start_seeking() {
    seeking_ = true;
    seek_frames_ = 0;
    attempt_ = 0;
    tried_.clear();
    lift_all();
    note("looking for the way out of " + room_);
  }

  void seek() {
    ++seek_frames_;
    if (seek_frames_ > kWayOutFrames) return;  // check() reports it
    release_due();
    if (seek_frames_ % kTryEvery != 1) return;
    const ScreenWays* ways = ways_of(room_);
    if (!ways || ways->leaves_itself) return;
    if (ways->unbuilt) {
      jumped_from_.insert(room_);
      note("no way out of " + room_ + " yet: jump to the menu");
      room_goto_ext(g(), rm_menu, kFade, true);
      return;
    }
    if (close_overlay()) return;
    ++attempt_;
    // The screen's tap and drag ways, with the back key every third try where it counts.
    std::vector<std::pair<Entity*, bool>> targets;  // and whether it is dragged
    for (std::string_view type : ways->taps)
      for (Entity* e : g().entities())
        if (e->type_name() == type && touchable(*e)) targets.push_back({e, false});
    for (std::string_view type : ways->drags)
      for (Entity* e : g().entities())
        if (e->type_name() == type && touchable(*e)) targets.push_back({e, true});
    const bool back_turn = ways->back_key && (targets.empty() || attempt_ % 3 == 0);
    if (back_turn) {
      press_back();
      tried_.insert("the back key");
      return;
    }
    if (targets.empty()) return;
    // A random one each time: some ways take several steps in an order (open, scroll, OK).
    const auto [target, dragged] =
        targets[static_cast<size_t>(rng_.below(static_cast<int>(targets.size())))];
    tried_.insert((dragged ? "dragging " : "") + std::string(target->type_name()));
    if (dragged) {
      double x = 0, y = 0;
      centre(*target, x, y);
      drag_to(*target, x, y + rng_.between(-200, 200), /*slow=*/true);
    } else {
      tap(*target);
    }
  }

  // An interstitial's close button, once it shows, in room units. False while there is none.
  bool ad_close_button(double& x, double& y) {
    const auto* ads = dynamic_cast<const DesktopAds*>(g().ads.get());
    if (!ads || !ads->interstitial_up() || !ads->close_button_shown()) return false;
    const DesktopAds::Box box = ads->close_box();
    g().window_to_room(box.x + box.w / 2, box.y + box.h / 2, x, y);
    return true;
  }

  // An interstitial closed (once it can be), the parental question answered right, or a dialog
  // closed. True when there was one.
  bool close_overlay() {
    if (interstitial_up()) {
      double x = 0, y = 0;
      if (ad_close_button(x, y)) tap_at(x, y, "the interstitial's close button");
      tried_.insert("the interstitial's close button");
      return true;
    }
    if (captcha* q = g().first<captcha>()) {
      answer(*q);
      tried_.insert("the parental question");
      return true;
    }
    for (std::string_view type : kOverlayCloses)
      for (Entity* e : g().entities())
        if (e->type_name() == type && touchable(*e)) {
          tried_.insert(std::string(type));
          tap(*e);
          return true;
        }
    return false;
  }

  // ------------------------------------------------------------ natural play

  void play() {
    release_due();
    for (int id = 1; id < kTouchPoints; ++id) wander(id, 0.01);
    if (!busy(0)) {
      if (captcha* q = g().first<captcha>(); q && q->id() != question_) {
        question_ = q->id();
        parent_answers_ = rng_.chance(kParentAnswers);
        answer_at_ = g().frames_run() + 20 + rng_.below(60);
      }
      if (captcha* q = g().first<captcha>();
          q && parent_answers_ && g().frames_run() >= answer_at_) {
        answer(*q);
        parent_answers_ = false;
      } else if (rng_.chance(kAimedTap)) {
        double x = 0, y = 0;
        if (ad_close_button(x, y)) {
          tap_at(x, y, "the interstitial's close button");
        } else if (Entity* e = something_on_screen()) {
          tap(*e);
        }
      } else if (rng_.chance(kAimedDrag)) {
        if (Entity* e = something_on_screen()) drag(*e);
      } else {
        wander(0, 0.02);
      }
    }
    if (rng_.chance(kBackKey)) press_back();
    device_events();
  }

  void device_events() {
    if (rng_.chance(kNetworkToggle)) {
      const bool on = !g().device().network();
      g().device().set_network(on);
      note(std::string("network ") + (on ? "on" : "off"));
    }
    for (auto [key, name] : {std::pair{Key::Ctrl, "ctrl"}, std::pair{Key::Tab, "tab"},
                             std::pair{Key::Home, "home"}, std::pair{Key::Shift, "shift"}}) {
      if (rng_.chance(kDesktopKey)) press_key(key, name);
    }
    if (rng_.chance(kStrayNotice)) stray_notice();
    if (rng_.chance(kAdNotice)) ad_notice();
    if (rng_.chance(kResize)) resize();
  }

  // The window takes another size; the game lays out anew at its next screen.
  void resize() {
    auto* headless = dynamic_cast<HeadlessPlatform*>(&s_.session().platform());
    if (!headless) return;
    const auto& size = kResizes[rng_.below(static_cast<int>(std::size(kResizes)))];
    headless->resize_window(size[0], size[1]);
    note("window " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
  }

  // What a finger can press: a touchable entity whose middle is on the visible area (after a
  // resize, what the view leaves outside cannot be reached).
  bool touchable(const Entity& e) {
    const auto* m = dynamic_cast<const mtObj*>(&e);
    if (!m || !m->mt_enable || !e.visible || !e.bbox().has_value()) return false;
    double x = 0, y = 0;
    centre(e, x, y);
    const View& v = g().view();
    return x >= v.x && x <= v.x + v.w && y >= v.y && y <= v.y + v.h;
  }

  Entity* something_on_screen() {
    std::vector<Entity*> all;
    for (Entity* e : g().entities())
      if (touchable(*e)) all.push_back(e);
    return all.empty() ? nullptr : all[static_cast<size_t>(rng_.below(static_cast<int>(all.size())))];
  }

  static void centre(const Entity& e, double& x, double& y) {
    const Rect r = *e.bbox();
    x = (r.left + r.right) / 2;
    y = (r.top + r.bottom) / 2;
  }

  void answer(captcha& q) {
    for (capBtn* b : g().all<capBtn>())
      if (b->num == q.num3 && touchable(*b)) {
        note("the parent answers " + std::to_string(static_cast<int>(q.num3)));
        tap(*b);
        return;
      }
  }

  // ------------------------------------------------------------ touches and keys

  struct Planned {
    int64_t frame;
    Input::Phase phase;
    double x, y;
  };

  bool busy(int id) const { return down_.count(id) > 0; }

  void queue(int id, Input::Phase phase, double x, double y) {
    static constexpr const char* kPhase[] = {"down", "move", "up"};
    g().input().queue_touch(id, phase, x, y);
    note("touch " + std::string(kPhase[static_cast<int>(phase)]) + " " + std::to_string(id) + " " +
         std::to_string(x) + " " + std::to_string(y));
  }

  // Point 0 presses the centre of `e` and lifts a few frames later.
  void tap(const Entity& e) {
    double x = 0, y = 0;
    centre(e, x, y);
    tap_at(x, y, std::string(e.type_name()));
  }
  void tap_at(double x, double y, const std::string& what) {
    if (busy(0) || g().input().will_be_down(0)) return;
    note("tap " + what);
    queue(0, Input::Phase::Down, x, y);
    down_[0] = {Planned{g().frames_run() + 1 + rng_.below(5), Input::Phase::Up, x, y}};
  }

  // Point 0 takes `e` and carries it to a random place over some frames.
  void drag(const Entity& e) {
    double tx = 0, ty = 0;
    somewhere(tx, ty);
    drag_to(e, tx, ty);
  }
  // A slow drag holds still before it lets go, so what it moved does not fly on.
  void drag_to(const Entity& e, double tx, double ty, bool slow = false) {
    if (busy(0) || g().input().will_be_down(0)) return;
    double x = 0, y = 0;
    centre(e, x, y);
    note("drag " + std::string(e.type_name()));
    queue(0, Input::Phase::Down, x, y);
    const int steps = slow ? 16 : 5 + rng_.below(30);
    const int still = slow ? 4 : 0;
    std::deque<Planned> plan;
    for (int i = 1; i <= steps + still; ++i) {
      const double t = std::min(1.0, static_cast<double>(i) / steps);
      plan.push_back({g().frames_run() + i, Input::Phase::Move, x + (tx - x) * t, y + (ty - y) * t});
    }
    plan.push_back({g().frames_run() + steps + still + 1, Input::Phase::Up, tx, ty});
    down_[0] = std::move(plan);
  }

  void release_due() {
    for (auto it = down_.begin(); it != down_.end();) {
      std::deque<Planned>& plan = it->second;
      while (!plan.empty() && plan.front().frame <= g().frames_run()) {
        queue(it->first, plan.front().phase, plan.front().x, plan.front().y);
        plan.pop_front();
      }
      it = plan.empty() ? down_.erase(it) : std::next(it);
    }
  }

  void lift_all() {
    down_.clear();
    for (int id = 0; id < kTouchPoints; ++id)
      if (g().input().will_be_down(id)) queue(id, Input::Phase::Up, 0, 0);
  }

  // A point in the visible area, or a little outside it.
  void somewhere(double& x, double& y) {
    const View& v = g().view();
    x = rng_.between(v.x - 60, v.x + v.w + 60);
    y = rng_.between(v.y - 60, v.y + v.h + 60);
  }

  // A finger that presses anywhere, moves about and lifts.
  void wander(int id, double press) {
    Input& in = g().input();
    double x = 0, y = 0;
    somewhere(x, y);
    const bool down = in.will_be_down(id);
    if (!down && rng_.chance(press)) {
      queue(id, Input::Phase::Down, x, y);
    } else if (down && rng_.chance(0.3)) {
      queue(id, Input::Phase::Move, x, y);
    } else if (down && rng_.chance(0.12)) {
      queue(id, Input::Phase::Up, x, y);
    }
  }

  void press_key(Key k, const char* name) {
    if (g().input().key_held(k)) return;
    g().input().queue_key(k, true);
    g().input().queue_key(k, false);
    note(std::string("key ") + name);
  }
  void press_back() { press_key(Key::Back, "back"); }

  // ------------------------------------------------------------ notifications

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

  void post(json n) {
    note("notify " + n.dump());
    g().post(std::move(n));
  }

  void stray_notice() {
    switch (rng_.below(4)) {
      case 0:
        return post({{"id", "assets_copy"}});
      case 1:
        return post({{"id", "remote_config"}, {"fetch", rng_.below(3)}});
      case 2:
        return post({{"id", stray_value(2)}, {"fetch", stray_value(2)}});
      default:
        return post(stray_value(0));
    }
  }

  // What the ad service says, out of turn: loads, failures, shows, closes, clicks, consent.
  void ad_notice() {
    static const char* kTypes[] = {"banner", "inter", "cmp"};
    static const char* kActions[] = {"load", "show", "close", "click", "age_gate", "consent_get"};
    json n = {{"id", "ads"}, {"type", kTypes[rng_.below(3)]}, {"action", kActions[rng_.below(6)]},
              {"sta", rng_.below(2)}};
    if (rng_.chance(0.1)) n["sta"] = stray_value(2);
    post(std::move(n));
  }

  // ------------------------------------------------------------ jumping

  void jump_around() {
    for (int id = 0; id < kTouchPoints; ++id) wander(id, id == 0 ? 0.06 : 0.015);
    if (rng_.chance(0.01)) press_back();
    if (rng_.chance(0.02)) press_key(Key::Shift, "shift");
    if (rng_.chance(0.01)) stray_notice();
    if (rng_.chance(0.005)) ad_notice();
    if (rng_.chance(1.0 / 150)) change_screen();
  }

  // To any screen a player can be on: the logo screen runs start-up once and the intermediate
  // screen is passed on every change, so neither is a target, and no player reaches the cast's
  // review screen.
  void change_screen() {
    RoomId room = rm_start;
    while (room == rm_start || room == rm_free_res || room == rm_gallery)
      room = rng_.below(kRoomCount);
    const double mode = kModes[rng_.below(4)];
    note("room_goto_ext " + g().room_name(room) + " mode " + std::to_string(mode));
    room_goto_ext(g(), room, mode, true);
  }

  // ------------------------------------------------------------ what must always hold

  bool fail(const std::string& what) {
    broken_ = "after frame " + std::to_string(g().frame()) + " in " + s_.room() + ": " + what;
    return false;
  }

  // The entities a player might touch, for a stuck screen's report.
  std::string on_screen() {
    std::string out;
    for (Entity* e : g().entities()) {
      const auto* m = dynamic_cast<const mtObj*>(e);
      if (!m) continue;
      out += std::string(out.empty() ? "" : ", ") + std::string(e->type_name()) +
             (touchable(*e) ? "" : " (not touchable)");
    }
    if (const auto* ads = dynamic_cast<const DesktopAds*>(g().ads.get());
        ads && ads->interstitial_up())
      out += std::string(", an interstitial over it") +
             (ads->close_button_shown() ? " with its close button" : "");
    return out.empty() ? "nothing touchable" : out;
  }

  std::string tried() const {
    std::string out;
    for (const std::string& t : tried_) out += (out.empty() ? "" : ", ") + t;
    return out.empty() ? "nothing to try" : out;
  }

  bool check() {
    if (g().room() < 0 || g().room() >= kRoomCount) return fail("no known room");
    if (!ways_of(s_.room()))
      return fail("the soak does not know the screen " + s_.room() +
                  ": give it a row in the screen table");
    if (seeking_ && seek_frames_ > kWayOutFrames)
      return fail("stuck: no way out of " + room_ + " within " + std::to_string(kWayOutFrames) +
                  " frames (tried " + tried() + "); on the screen: " + on_screen());
    if (g().count<swap_room>() > 1)
      return fail(std::to_string(g().count<swap_room>()) + " transition entities");
    if (g().entities().size() >= kMaxEntities)
      return fail(std::to_string(g().entities().size()) + " entities");
    if (g().g.load_res.size() >= kMaxReleaseQueue)
      return fail(std::to_string(g().g.load_res.size()) + " images waiting for release");
    try {
      (void)g().state_json().dump();
    } catch (const json::exception& e) {
      return fail(std::string("the state does not serialise: ") + e.what());
    }
    return true;
  }

  Scenario& s_;
  Rng rng_;
  Mode mode_;
  std::deque<std::string> history_;
  std::string broken_;

  std::string room_;
  int on_room_ = 0;
  bool seeking_ = false;
  int seek_frames_ = 0;
  int attempt_ = 0;
  std::set<std::string> tried_;
  std::set<std::string> jumped_from_;
  int ways_out_found_ = 0;
  bool inter_up_ = false;
  int64_t files_ready_at_ = 1 + rng_.below(150);

  std::map<int, std::deque<Planned>> down_;  // what each busy point does next
  int64_t question_ = -1;
  bool parent_answers_ = false;
  int64_t answer_at_ = 0;
};

// Every screen a player can reach (all but the cast's review screen).
std::set<std::string> player_screens(Game& g) {
  std::set<std::string> rooms;
  for (RoomId r = 0; r < kRoomCount; ++r)
    if (r != rm_gallery) rooms.insert(g.room_name(r));
  return rooms;
}

struct SoakResult {
  std::set<std::string> started, unbuilt;
  int ways_out = 0;
};

// Runs one seed; false (with the failure added) when something broke.
bool run_seed(uint64_t seed, Soak::Mode mode, int frames, SoakResult& result,
              std::set<std::string>& all_screens) {
  const Device d = device_for(seed);
  SCOPED_TRACE("seed " + std::to_string(seed) + " (" + std::string(hp::platform_name(d.platform)) + ", " +
               std::to_string(d.window_w) + "x" + std::to_string(d.window_h) +
               (d.dev ? ", --dev" : "") + ", product settings " + d.config.dump() + ")");
  Scenario s;
  Options o = s.options();
  o.window_w = d.window_w;
  o.window_h = d.window_h;
  o.platform = d.platform;
  o.dev = d.dev;
  o.seed = seed;
  if (!d.config.empty()) o.config = s.write_config(d.config);
  if (!s.launch(o)) return false;
  all_screens = player_screens(s.game());
  Soak soak(s, seed, mode);
  // The screens of every run of the seed: one that ends itself is opened again, with a new list.
  std::vector<std::string> route;
  const auto keep_route = [&] {
    for (const std::string& room : s.rooms_started()) route.push_back(room);
  };
  for (int f = 0; f < frames; ++f) {
    if (s.session().finished()) {
      keep_route();
      if (!s.launch(o)) return false;
      soak.relaunched();
    }
    if (!soak.frame()) {
      ADD_FAILURE() << soak.report();
      return false;
    }
  }
  keep_route();
  for (const std::string& room : route) result.started.insert(room);
  if (std::getenv("HUEPALS_SOAK_ROUTE")) {
    std::string text;
    for (const std::string& room : route) text += " " + room;
    std::printf("seed %llu:%s\n", static_cast<unsigned long long>(seed), text.c_str());
  }
  for (const std::string& room : soak.jumped_from()) result.unbuilt.insert(room);
  result.ways_out += soak.ways_out_found();
  return true;
}

TEST(Soak, NaturalPlayReachesEveryScreenByTouchAndLeavesEachOne) {
  const int frames = env_int("HUEPALS_SOAK_FRAMES", kDefaultNaturalFrames);
  SoakResult result;
  std::set<std::string> screens;
  for (uint64_t seed : soak_seeds({1, 2, 3, 4}))
    if (!run_seed(seed, Soak::Mode::Natural, frames, result, screens)) return;
  std::string unbuilt, reached;
  for (const std::string& room : result.unbuilt) unbuilt += " " + room;
  for (const std::string& room : result.started) reached += " " + room;
  std::printf("soak: %d frames a seed; %d screens left by their ways out; reached:%s; left by a "
              "jump, having no way out yet:%s\n",
              frames, result.ways_out, reached.c_str(), unbuilt.empty() ? " none" : unbuilt.c_str());
  // Played long enough, a child and a parent reach every screen by touch alone; a soak shorter
  // than the default is a quick look and may miss some. A screen not built yet may have no way
  // in either.
  if (frames < kDefaultNaturalFrames) return;
  for (const std::string& room : screens) {
    const ScreenWays* ways = ways_of(room);
    if (ways && ways->unbuilt) continue;
    EXPECT_TRUE(result.started.count(room)) << "natural play never reached " << room;
  }
}

TEST(Soak, RandomTouchesAndScreenJumpsKeepTheInvariants) {
  const int frames = env_int("HUEPALS_SOAK_JUMP_FRAMES", kDefaultJumpFrames);
  SoakResult result;
  std::set<std::string> screens;
  for (uint64_t seed : {1, 2, 3}) run_seed(seed, Soak::Mode::Jumping, frames, result, screens);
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
