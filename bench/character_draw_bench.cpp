// The cost of drawing shape characters in a 1280x720 window, on SDL's software renderer and on
// the accelerated one (under a virtual display that is Mesa's rasteriser on the processor):
// each iteration lays out N characters, recoloured, and presents the frame. The per-character
// cost is the difference between N and 0 characters divided by N. Needs a display (Xvfb):
//   DISPLAY=:77 SDL_AUDIODRIVER=dummy huepals_bench --benchmark_filter=CharacterDraw
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/sdl/sdl_platform.h"
#include "runtime/colorize_shader.h"
#include "runtime/draw.h"
#include "runtime/image.h"
#include "runtime/skeleton_instance.h"
#include "runtime/world.h"

namespace hp {
namespace {

// The walk by default (its limbs swing, which the software renderer draws slowest);
// HUEPALS_BENCH_ANIMATION=Idle1 measures a character standing.
std::string animation() {
  const char* a = std::getenv("HUEPALS_BENCH_ANIMATION");
  return a && *a ? a : "Run1";
}

struct Stage {
  std::unique_ptr<SdlPlatform> platform;
  std::unique_ptr<ImageStore> images;
  std::unique_ptr<Draw> draw;
  std::optional<SkeletonInstance> character;
};

Stage open_stage(SdlOptions::Renderer renderer, std::string& error) {
  Stage s;
  SdlOptions o;
  o.data_dir = HUEPALS_DATA_DIR;
  o.renderer = renderer;
  s.platform = SdlPlatform::create(o, error);
  if (!s.platform) return s;
  s.images = std::make_unique<ImageStore>(s.platform.get());
  s.images->set_data_dir(HUEPALS_DATA_DIR);
  s.draw = std::make_unique<Draw>(s.images.get());
  s.character = SkeletonInstance::load(*s.images, "sprites/spr_a_square.json", error);
  if (s.character) s.character->set_animation(animation());
  return s;
}

void BM_CharacterDraw(benchmark::State& state) {
  const auto renderer =
      state.range(0) ? SdlOptions::Renderer::Accelerated : SdlOptions::Renderer::Software;
  const int count = static_cast<int>(state.range(1));
  std::string error;
  Stage s = open_stage(renderer, error);
  if (!s.platform || !s.character) {
    state.SkipWithError(("no window or no character: " + error).c_str());
    return;
  }
  state.SetLabel(s.platform->renderer_name());
  ColorizeShader shd_spColorize_;
  shd_spColorize_.set_uniform("v_color1", 1, 180 / 255.0, 0, 1);
  shd_spColorize_.set_uniform("v_color2", 208 / 255.0, 1 / 255.0, 201 / 255.0, 1);
  const RoleColours colours = shd_spColorize_.role_colours();
  const View view{0, 0, 1024, 576, 1280, 720};
  for (auto _ : state) {
    s.draw->begin_frame(view, 1280, 720);
    s.draw->clear(0xD9C3BF);
    for (int i = 0; i < count; ++i) {
      s.character->advance(1);
      s.character->draw(*s.draw, 60 + (i * 97) % 900, 80 + (i * 53) % 420, 0.36, 0.36, 0, 1,
                        colours);
    }
    s.platform->present(s.draw->frame());
  }
  state.counters["characters"] = count;
}
BENCHMARK(BM_CharacterDraw)
    ->ArgsProduct({{0, 1}, {0, 1, 10, 50}})
    ->ArgNames({"accelerated", "characters"})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace
}  // namespace hp
