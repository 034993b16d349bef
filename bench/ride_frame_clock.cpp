// The headless ride frame (behaviours, physics, GUI passes; no rendering) timed with the standard
// clock alone, so that the same program runs natively and, built for the browser, as wasm under
// node: ./test --bench prints both and their ratio. Options: --runs N (default 5).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/game_types.h"
#include "engine/core/log_service.h"
#include "engine/engine.h"
#include "sdk/install.h"
#include "sdk/sandbox_options.h"

namespace {

constexpr int kWarmUpFrames = 7 * 60;  // past the countdown: the rider is on the course
constexpr int kFrames = 30 * 60;       // thirty seconds of riding per run

std::unique_ptr<sw::Engine> ride_engine() {
  sw::EngineConfig config;
  config.assets_dir = std::filesystem::path(SLOPEWOOD_SOURCE_DIR) / "assets";
  config.data_dir = std::filesystem::temp_directory_path() / "slopewood-ride-frame-clock";
  std::filesystem::create_directories(config.data_dir);
  config.seed = 3;
  auto engine = std::make_unique<sw::Engine>(config);
  engine->log().set_keep(false);
  sw::register_game_types(engine->registry());
  sw::SandboxOptions ads;
  ads.worker_thread = false;  // the same on both: wasm has no threads
  sw::install_sdk_stand_ins(*engine, ads);
  return engine;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  auto engine = ride_engine();
  std::vector<double> per_frame_us;
  // The first run only warms up: wasm is compiled again, optimised, while it runs.
  for (int r = -1; r < runs; ++r) {
    if (!engine->load_scene(1)) {
      std::fprintf(stderr, "ride_frame_clock: the ride scene does not load\n");
      return 1;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) engine->run_frame(1.0 / 60);
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine->run_frame(1.0 / 60);
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    if (r >= 0) per_frame_us.push_back(took.count() / kFrames);
  }
  std::sort(per_frame_us.begin(), per_frame_us.end());
  std::printf("headless ride frame: median %.1f us (fastest %.1f, slowest %.1f) over %d runs of %d frames\n",
              per_frame_us[per_frame_us.size() / 2], per_frame_us.front(), per_frame_us.back(), runs, kFrames);
  return 0;
}
