// Headless frames per second on the menu, drawing on and no pixels made.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/session.h"

namespace hp {
namespace {

std::unique_ptr<Session> menu_session(const std::filesystem::path& save) {
  std::filesystem::create_directories(save);
  // The temporary stream closes at the end of this statement, so the settings are written out
  // before Session::create runs.
  std::ofstream(save / "setting.json") << R"({"lang":"en","run":1})";
  Options o;
  o.headless = true;
  o.save_dir = save;
  o.data_dir = std::filesystem::path(HUEPALS_DATA_DIR);
  o.seed = 1;
  std::string error;
  int status = 0;
  auto s = Session::create(o, error, status);
  if (!s) return nullptr;
  s->game().set_debug_echo(false);
  for (int i = 0; i < 60; ++i) s->step();  // through start-up and the fade onto the menu
  return s;
}

// Reaching the menu happens before the timed loop, so only steps taken from there are measured.
void BM_HeadlessMenuFrame(benchmark::State& state) {
  const auto save = std::filesystem::temp_directory_path() /
                    ("huepals-bench-" + std::to_string(std::random_device{}()));
  auto session = menu_session(save);
  // The warm-up is a fixed number of steps, so the room is checked; otherwise another screen could
  // be timed.
  if (!session || session->game().room() != rm_menu) {
    state.SkipWithError("could not reach the menu");
    return;
  }
  for (auto _ : state) session->step();
  // kIsRate divides the count by the measured time: 6000 iterations in 2 seconds report 3000.
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The session is destroyed first so that it no longer uses the directory being removed.
  session.reset();
  std::filesystem::remove_all(save);
}
BENCHMARK(BM_HeadlessMenuFrame)->MinTime(2.0);

}  // namespace
}  // namespace hp
