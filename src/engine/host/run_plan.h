// What a run does besides playing: when to stop, the input script, dumps and screenshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "engine/host/script.h"

namespace sw {

struct TimedFile {
  double t = 0;  // device seconds
  std::filesystem::path file;
};

struct RunPlan {
  std::optional<double> seconds;  // device seconds, which run on under a full-screen ad
  std::optional<int64_t> frames;
  double fps = 60;  // headless frame rate
  std::vector<ScriptEvent> script;
  std::vector<TimedFile> dumps;
  std::vector<TimedFile> screenshots;
  // A built-in player: feeds input before each frame, after the script's events.
  std::function<void()> driver;
};

}  // namespace sw
