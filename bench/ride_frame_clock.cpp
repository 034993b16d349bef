// The headless ride frame (behaviours, physics, GUI passes; no rendering) timed with the standard
// clock alone, so that the same program runs natively and, built for the browser, as wasm under
// node: ./test --bench prints both and their ratio. Options: --runs N (default 5).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ride_engine.h"

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  sw::SandboxOptions ads;
  ads.worker_thread = false;  // the same on both: wasm has no threads
  auto engine = bench::ride_engine(ads);
  std::vector<double> per_frame_us;
  // The first run only warms up: wasm is compiled again, optimised, while it runs.
  for (int r = -1; r < runs; ++r) {
    if (!engine->load_scene(bench::kRideScene)) {
      std::fprintf(stderr, "ride_frame_clock: the ride scene does not load\n");
      return 1;
    }
    for (int i = 0; i < bench::kWarmUpFrames; ++i) engine->run_frame(bench::kFrame);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < bench::kRideFrames; ++i) engine->run_frame(bench::kFrame);
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (r >= 0) per_frame_us.push_back(took.count() / bench::kRideFrames);
  }
  std::sort(per_frame_us.begin(), per_frame_us.end());
  std::printf("headless ride frame: median %.1f us (fastest %.1f, slowest %.1f) over %d runs of %d frames\n",
              per_frame_us[per_frame_us.size() / 2], per_frame_us.front(), per_frame_us.back(), runs,
              bench::kRideFrames);
  return 0;
}
