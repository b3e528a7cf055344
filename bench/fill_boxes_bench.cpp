// The fill-the-boxes screen in a real window (SDL; under Xvfb that is SDL's software renderer):
// the time of a whole frame (the world's frame and the present) with all four boxes standing
// with three shapes each, the belt moving and full of shapes: at the controller's own spacing
// (one every two seconds, as in play) and twice as close. Needs a display:
//   xvfb-run -a huepals_bench --benchmark_filter=FillBoxes
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "app/session.h"
#include "games/fill_boxes/g3_box.h"
#include "games/fill_boxes/g3_control.h"
#include "games/fill_boxes/g3_shape.h"
#include "platform/sdl/sdl_platform.h"

namespace hp {
namespace {

// Four boxes, each with three shapes in its first slots, and no shape of the game's own.
void four_boxes_three_each(Session& session) {
  Game& g = session.game();
  g3_control& c = *g.first<g3_control>();
  c.alarm[g3_control::kNextShape] = -1;
  c.level = 3;
  for (g3_shape* p : g.all<g3_shape>()) p->destroy();
  for (g3_box* b : g.all<g3_box>()) {
    if (Entity* top = g.resolve(b->boxTop)) top->destroy();
    b->destroy();
  }
  c.comp_cnt = 7;
  c.user_event(g3_control::kBoxCompleted);  // sets out the four
  for (g3_box* b : g.all<g3_box>())
    for (int k = 0; k < 3; ++k) {
      const int slot = b->r_pla[static_cast<size_t>(k)];
      auto* p =
          g.create_at_depth<g3_shape>(b->x + g3_box::pl_x[static_cast<size_t>(slot)],
                                      b->y + g3_box::pl_y[static_cast<size_t>(slot)],
                                      b->depth + g3_shape::p_depth[static_cast<size_t>(slot)]);
      p->shape = (k + slot) % 5;
      p->color = b->color;
      p->user_event(g3_shape::kSetUp);
      p->onTransp = false;
      p->placed = p->hit = true;
      p->place = slot;
      p->set_scale(g3_shape::p_scale[static_cast<size_t>(slot)]);
      p->set_animation("Idle1");
      b->placed[static_cast<size_t>(slot)] = p->ref();
      b->fill += 1;
    }
}

// Keeps a shape entering at the top whenever the last one has moved on by `gap`.
void keep_the_belt_full(Game& g, double gap, double& last_y) {
  last_y += g3_shape::spd;
  if (last_y < g.g.view_y - 60 + gap) return;
  auto* p = g.create_at_depth<g3_shape>(512, g.g.view_y - 60, g3_shape::kDepth);
  p->shape = static_cast<int>(g.random().irandom(4));
  p->color = static_cast<int>(g.random().irandom(10));
  p->user_event(g3_shape::kSetUp);
  last_y = p->y;
}

void run(benchmark::State& state, double gap) {
  const auto save = std::filesystem::temp_directory_path() /
                    ("huepals-bench-" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(save);
  std::ofstream(save / "setting.json") << R"({"lang":"en","run":1,"sound":0})";
  Options o;
  o.save_dir = save;
  o.data_dir = std::filesystem::path(HUEPALS_DATA_DIR);
  o.seed = 1;
  o.launch = "rm_g3_fillBoxes";
  std::string error;
  int status = 0;
  std::unique_ptr<Session> session = Session::create(o, error, status);
  if (!session) {
    state.SkipWithError(("no window on the screen: " + error).c_str());
    return;
  }
  Game& g = session->game();
  g.set_debug_echo(false);
  for (int i = 0; i < 400 && !(g.room() == rm_g3_fillBoxes && g.exists<g3_box>()); ++i)
    session->step();
  if (!g.exists<g3_box>()) {
    state.SkipWithError("the first box never came");
    return;
  }
  four_boxes_three_each(*session);
  double last_y = 1e9;             // the first comes at once
  for (int i = 0; i < 400; ++i) {  // the belt filled from top to bottom, the boxes faded in
    keep_the_belt_full(g, gap, last_y);
    session->step();
  }
  for (auto _ : state) {
    keep_the_belt_full(g, gap, last_y);
    session->step();
  }
  int riding = 0, boxed = 0;
  for (const g3_shape* p : g.all<g3_shape>()) (p->placed ? boxed : riding) += 1;
  state.counters["riding"] = riding;
  state.counters["in_boxes"] = boxed;
  state.counters["boxes"] = static_cast<double>(g.count<g3_box>());
  if (auto* sdl = dynamic_cast<SdlPlatform*>(&session->platform()))
    state.SetLabel(sdl->renderer_name());
  session.reset();
  std::error_code ec;
  std::filesystem::remove_all(save, ec);
}
void BM_FillBoxesFullConveyorFrame(benchmark::State& state) {
  run(state, g3_control::kShapeEvery * g3_shape::spd);
}
void BM_FillBoxesCrowdedConveyorFrame(benchmark::State& state) {
  run(state, g3_control::kShapeEvery * g3_shape::spd / 2);
}
BENCHMARK(BM_FillBoxesFullConveyorFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_FillBoxesCrowdedConveyorFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace hp
