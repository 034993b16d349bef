// The headless ride: the frame cost of the real ride scene (behaviours, physics and GUI passes,
// no rendering), the time to reload it and to load it the first time.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/game_types.h"
#include "engine/core/log_service.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "sdk/install.h"
#include "sdk/sandbox_options.h"

namespace {

std::filesystem::path scratch() {
  auto dir = std::filesystem::temp_directory_path() / "slopewood-ride-bench";
  std::filesystem::create_directories(dir);
  return dir;
}

std::unique_ptr<sw::Engine> ride_engine() {
  sw::EngineConfig config;
  config.assets_dir = std::filesystem::path(SLOPEWOOD_SOURCE_DIR) / "assets";
  config.data_dir = scratch();
  config.seed = 3;
  auto engine = std::make_unique<sw::Engine>(config);
  engine->log().set_keep(false);
  sw::register_game_types(engine->registry());
  sw::install_sdk_stand_ins(*engine, sw::SandboxOptions{});
  return engine;
}

// Thirty seconds of a run in progress: after the go signal the rider is on the course and
// contacts come in. Reported per frame.
void BM_RideFrame(benchmark::State& state) {
  auto engine = ride_engine();
  constexpr int kFrames = 30 * 60;
  for (auto _ : state) {
    state.PauseTiming();
    if (!engine->load_scene(1)) {
      state.SkipWithError("the ride scene does not load");
      return;
    }
    for (int i = 0; i < 7 * 60; ++i) engine->run_frame(1.0 / 60);
    state.ResumeTiming();
    for (int i = 0; i < kFrames; ++i) engine->run_frame(1.0 / 60);
  }
  state.counters["per_frame"] =
      benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RideFrame)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

void BM_RideReload(benchmark::State& state) {
  auto engine = ride_engine();
  if (!engine->load_scene(1)) {
    state.SkipWithError("the ride scene does not load");
    return;
  }
  engine->run_frame(1.0 / 60);
  for (auto _ : state) {
    engine->world().load(1);
    engine->run_frame(1.0 / 60);  // the load happens at the end of this frame
  }
}
BENCHMARK(BM_RideReload)->Unit(benchmark::kMillisecond);

// The first load, as at start-up: every mesh, picture and material read from its file.
void BM_RideFirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = ride_engine();
    state.ResumeTiming();
    if (!engine->load_scene(1)) {
      state.SkipWithError("the ride scene does not load");
      return;
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RideFirstLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
