// The real ride scene in a headless engine with the SDK stand-ins, as the benchmarks use it.
#pragma once

#include <filesystem>
#include <memory>

#include "app/game_types.h"
#include "engine/core/log_service.h"
#include "engine/engine.h"
#include "sdk/install.h"
#include "sdk/sandbox_options.h"

namespace bench {

inline constexpr int kRideScene = 1;
inline constexpr double kFrame = 1.0 / 60;
inline constexpr int kWarmUpFrames = 7 * 60;  // past the countdown: the rider is on the course
inline constexpr int kRideFrames = 30 * 60;   // then thirty seconds of a run in progress

inline std::unique_ptr<sw::Engine> ride_engine(const sw::SandboxOptions& ads = {}) {
  auto dir = std::filesystem::temp_directory_path() / "slopewood-ride-bench";
  std::filesystem::create_directories(dir);
  sw::EngineConfig config;
  config.assets_dir = std::filesystem::path(SLOPEWOOD_SOURCE_DIR) / "assets";
  config.data_dir = dir;
  config.seed = 3;
  auto engine = std::make_unique<sw::Engine>(config);
  engine->log().set_keep(false);
  sw::register_game_types(engine->registry());
  sw::install_sdk_stand_ins(*engine, ads);
  return engine;
}

}  // namespace bench
