// Frame cost of drawing the real ride at 1280x800 on an offscreen context, in Simple mode and in
// VR mode (stereo camera with the lens pass), with the draw calls a frame takes. Each run is past
// its countdown: the built-in player steers, the rider is moving and the HUD is up.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "app/ads_screen.h"
#include "app/autopilot.h"
#include "app/game_types.h"
#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "engine/host/gl_window.h"
#include "engine/render/gui_layers.h"
#include "engine/render/renderer.h"
#include "ride/controller.h"
#include "sdk/install.h"
#include "sdk/sandbox_options.h"

namespace {

constexpr double kFrame = 1.0 / 60;

double process_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The run in progress, looked up each time: a restart loads the scene anew.
const sw::controller* current_run(sw::Engine& engine) {
  sw::GameObject* player = engine.world().find("Player");
  return player ? player->get_component<sw::controller>() : nullptr;
}

bool riding(sw::Engine& engine) {
  const sw::controller* run = current_run(engine);
  return run && run->shuru_kar_dia && !run->isgo && !run->isgp;
}

void run(benchmark::State& state, bool vr) {
  // The context first: everything GL below must go before it.
  sw::GlWindow::Options wo;
  wo.offscreen = true;
  std::string error;
  auto window = sw::GlWindow::open(wo, error);
  if (!window) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  auto scratch = std::filesystem::temp_directory_path() / "slopewood-render-bench";
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  sw::EngineConfig config;
  config.assets_dir = std::filesystem::path(SLOPEWOOD_SOURCE_DIR) / "assets";
  config.data_dir = scratch;
  config.seed = 3;
  sw::Engine engine(config);
  engine.log().set_keep(false);
  sw::register_game_types(engine.registry());
  sw::SandboxOptions ads;
  ads.fill = 0;  // as in the windowed ride of memory_bench: no sandbox ad over the course
  sw::install_sdk_stand_ins(engine, ads);
  engine.prefs().set_int("mudu", vr ? 1 : 0);
  if (!engine.load_scene(1)) {
    state.SkipWithError("the ride scene does not load");
    return;
  }

  // Through the countdown without drawing, then a second of riding.
  sw::Autopilot pilot(engine);
  auto step = [&] {
    pilot.before_frame();
    engine.run_frame(kFrame);
  };
  for (int i = 0; i < 20 * 60 && !riding(engine); ++i) step();
  for (int i = 0; i < 60; ++i) step();
  if (!riding(engine)) {
    state.SkipWithError("the run did not get going");
    return;
  }

  // The renderer joins now, as in main(): it picks up what is already live.
  auto renderer = sw::Renderer::create(engine, sw::Renderer::Mode::EveryFrame, error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.add_system(*renderer);
  sw::install_gui_layers(engine.gui(), engine.ui(), engine.assets(), *renderer);
  sw::AdsScreen ads_screen(engine, *renderer);
  auto frame = [&] {
    step();
    glFinish();  // count the GPU's work in the frame
  };
  for (int i = 0; i < 10; ++i) frame();  // the driver builds its shader variants on first use

  int64_t frames = 0, frames_riding = 0;
  double draw_calls = 0, visible = 0, triangles = 0;
  double cpu_start = process_cpu_seconds();
  for (auto _ : state) {
    frame();
    ++frames;
    draw_calls += renderer->stats().draw_calls;
    visible += renderer->stats().visible;
    triangles += static_cast<double>(renderer->stats().triangles);
    if (riding(engine)) ++frames_riding;
  }
  double cpu_all = process_cpu_seconds() - cpu_start;
  auto n = static_cast<double>(frames);
  state.counters["fps"] = benchmark::Counter(n, benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = draw_calls / n;
  state.counters["visible"] = visible / n;
  state.counters["triangles"] = triangles / n;
  state.counters["riding"] = static_cast<double>(frames_riding) / n;  // share of the frames
  state.counters["cpu_all_threads_ms"] = cpu_all * 1000 / n;          // the driver's threads included
  state.SetLabel(window->description());

  engine.remove_system(*renderer);
}

void BM_RideFrameSimple(benchmark::State& state) { run(state, false); }
void BM_RideFrameVr(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_RideFrameSimple)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(180);
BENCHMARK(BM_RideFrameVr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(180);

}  // namespace

BENCHMARK_MAIN();
