// Loading the real ride scene: the first time, as at start-up (every mesh, picture and material
// read from its file), and again, as a restart or the next level does (assets still in use).
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "ride_engine.h"

namespace {

void BM_RideFirstLoad(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = bench::ride_engine();
    state.ResumeTiming();
    if (!engine->load_scene(bench::kRideScene)) {
      state.SkipWithError("the ride scene does not load");
      return;
    }
    state.PauseTiming();
    engine.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RideFirstLoad)->Unit(benchmark::kMillisecond);

// A load requested during a frame replaces the running scene at the end of that frame.
void BM_RideReload(benchmark::State& state) {
  auto engine = bench::ride_engine();
  if (!engine->load_scene(bench::kRideScene)) {
    state.SkipWithError("the ride scene does not load");
    return;
  }
  engine->run_frame(bench::kFrame);
  for (auto _ : state) {
    engine->world().load(bench::kRideScene);
    engine->run_frame(bench::kFrame);
  }
}
BENCHMARK(BM_RideReload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
