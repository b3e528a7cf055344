// The fill-the-truck screen in a real window (SDL; under Xvfb that is SDL's software renderer):
// the time of a whole frame (the world's frame and the present) in its busiest real state (five
// pieces walking, four riding in the truck, the hint's hand) and with ten pieces walking, and
// the peak resident memory of the process once it has run the screen. Needs a display:
//   xvfb-run -a huepals_bench --benchmark_filter=FillTruck
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/session.h"
#include "core/screen_flow.h"
#include "games/fill_truck/g1_control.h"
#include "games/fill_truck/g1_shape.h"
#include "games/fill_truck/g1_truck.h"
#include "games/g1_shapeDrawer.h"
#include "games/hand_helper.h"
#include "platform/sdl/sdl_platform.h"

namespace hp {
namespace {

// The peak resident set of this process in MiB (VmHWM), 0 when unknown.
double peak_rss_mib() {
  std::ifstream in("/proc/self/status");
  std::string key;
  while (in >> key) {
    if (key == "VmHWM:") {
      double kib = 0;
      in >> kib;
      return kib / 1024;
    }
    std::string rest;
    std::getline(in, rest);
  }
  return 0;
}

struct Screen {
  std::filesystem::path save;
  std::unique_ptr<Session> session;
  ~Screen() {
    session.reset();
    std::error_code ec;
    std::filesystem::remove_all(save, ec);
  }
  Game& game() { return session->game(); }
};

// A window on the fill-the-truck screen, with sound off, once its first truck stands there with
// its pieces marked.
bool open_screen(Screen& s, std::string& error) {
  s.save = std::filesystem::temp_directory_path() /
           ("huepals-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(s.save);
  std::ofstream(s.save / "setting.json") << R"({"lang":"en","run":1,"sound":0})";
  Options o;
  o.save_dir = s.save;
  o.data_dir = std::filesystem::path(HUEPALS_DATA_DIR);
  o.seed = 1;
  o.launch = "rm_g1_fillTruck";
  int status = 0;
  s.session = Session::create(o, error, status);
  if (!s.session) return false;
  s.game().set_debug_echo(false);
  for (int i = 0; i < 400; ++i) {
    s.session->step();
    if (s.game().room() == rm_g1_fillTruck && s.game().exists<g1_truck>()) {
      const auto pieces = s.game().all<g1_shape>();
      if (std::any_of(pieces.begin(), pieces.end(), [](auto* p) { return p->target; })) return true;
    }
  }
  error = "the first truck never came";
  return false;
}

// The busiest state of real play: the truck has four of its pieces, both pairs have walked in,
// and the last of the truck's pieces is pointed at by the hint's hand.
void make_busiest(Game& g) {
  g1_control& c = *g.first<g1_control>();
  g1_truck& t = *g.first<g1_truck>();
  c.user_event(g1_control::kBringInTwo);
  c.user_event(g1_control::kBringInTwo);
  std::vector<g1_shape*> mine;
  for (g1_shape* p : g.all<g1_shape>())
    if (p->color == t.color) mine.push_back(p);
  for (size_t i = 0; i < mine.size(); ++i) {
    g1_shape& p = *mine[i];
    if (i + 1 == mine.size()) {
      p.target = true;  // the one the hand points at
      continue;
    }
    p.placed = p.p_placed = true;
    p.tx = t.slot_x[static_cast<size_t>(t.fill)];
    p.ty = g1_truck::kPlaceY;
    t.fill += 1;
    p.p_depth = t.fill;
    p.depth = t.depth + 1 - 0.1 * p.p_depth;
    p.speed = 0;
    p.path_end();
    p.play("Idle2");
  }
}

void keep_the_hand(Game& g) {
  if (!g.exists<hand_helper>()) g.g.help = 1;
}

void run(benchmark::State& state, bool busiest) {
  Screen s;
  std::string error;
  if (!open_screen(s, error)) {
    state.SkipWithError(("no window on the screen: " + error).c_str());
    return;
  }
  Game& g = s.game();
  if (busiest) {
    make_busiest(g);
  } else {
    for (g1_shape* p : g.all<g1_shape>()) p->destroy();
    for (int i = 0; i < 10; ++i) {
      auto* p = create_entity<g1_shape>(g, 100 + 80 * i, 200 + 25 * (i % 5));
      p->color = i % 11;
      p->shape = i % 5;
      p->user_event(g1_shape::kSetUp);
    }
  }
  for (int i = 0; i < 90; ++i) {  // entrances over, pairs walked in, the hand on its way
    if (busiest) keep_the_hand(g);
    s.session->step();
  }
  for (auto _ : state) {
    if (busiest) keep_the_hand(g);
    s.session->step();
  }
  int walking = 0, riding = 0;
  for (g1_shape* p : g.all<g1_shape>()) (p->placed ? riding : walking) += 1;
  state.counters["walking"] = walking;
  state.counters["riding"] = riding;
  state.counters["hands"] = static_cast<double>(g.count<hand_helper>());
  state.counters["peak_rss_mib"] = peak_rss_mib();
  if (auto* sdl = dynamic_cast<SdlPlatform*>(&s.session->platform()))
    state.SetLabel(sdl->renderer_name());
}

void BM_FillTruckBusiestFrame(benchmark::State& state) {
  run(state, true);
}
void BM_FillTruckTenWalking(benchmark::State& state) {
  run(state, false);
}
BENCHMARK(BM_FillTruckBusiestFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_FillTruckTenWalking)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace hp
