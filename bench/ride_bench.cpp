// The headless ride frame: the real ride scene's behaviours, physics and GUI passes, no
// rendering. Each frame is timed on its own, so the median and the 99th percentile come from the
// same run, and the heap allocations of each frame are counted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "alloc_count.h"
#include "engine/core/world.h"
#include "ride_engine.h"

namespace {

double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  auto at = v.begin() + static_cast<std::ptrdiff_t>(q * static_cast<double>(v.size() - 1));
  std::nth_element(v.begin(), at, v.end());
  return *at;
}

void BM_RideFrame(benchmark::State& state) {
  auto engine = bench::ride_engine();
  std::vector<double> micros;
  std::vector<double> allocations;
  micros.reserve(static_cast<size_t>(bench::kRideFrames) * 4);
  allocations.reserve(micros.capacity());
  for (auto _ : state) {
    state.PauseTiming();
    if (!engine->load_scene(bench::kRideScene)) {
      state.SkipWithError("the ride scene does not load");
      return;
    }
    for (int i = 0; i < bench::kWarmUpFrames; ++i) engine->run_frame(bench::kFrame);
    state.ResumeTiming();
    for (int i = 0; i < bench::kRideFrames; ++i) {
      auto start = std::chrono::steady_clock::now();
      uint64_t n = bench::allocations_in([&] { engine->run_frame(bench::kFrame); });
      auto end = std::chrono::steady_clock::now();
      micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
      allocations.push_back(static_cast<double>(n));
    }
  }
  auto allocating = std::count_if(allocations.begin(), allocations.end(), [](double n) { return n > 0; });
  double total = 0;
  for (double n : allocations) total += n;
  state.counters["median_us"] = quantile(micros, 0.5);
  state.counters["p99_us"] = quantile(micros, 0.99);
  state.counters["allocs_median"] = quantile(allocations, 0.5);
  state.counters["allocs_mean"] = total / static_cast<double>(allocations.size());
  state.counters["allocating_share"] = static_cast<double>(allocating) / static_cast<double>(allocations.size());
  state.SetLabel("per frame at 60 fps");
}
BENCHMARK(BM_RideFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
