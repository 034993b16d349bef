// Feeds a run's script, dumps and screenshots into the engine at their times.
#pragma once

#include <functional>
#include <string>

#include "engine/host/run_plan.h"

namespace sw {

class EngineCore;

class ScriptPlayer {
 public:
  // Writes the latest frame to the file; false with the reason.
  using Screenshot = std::function<bool(const std::filesystem::path&, std::string& error)>;
  ScriptPlayer(EngineCore& engine, const RunPlan& plan);
  // Before a frame that ends at device time `frame_end`: applies due events and releases the
  // keys and taps of the previous frame (the plan's built-in player is the frame step's).
  void before_frame(double frame_end);
  // After the frame: writes due dumps and screenshots.
  void after_frame();
  void set_screenshot(Screenshot s) { screenshot_ = std::move(s); }
  // Whether a screenshot falls due after the frame ending at `frame_end`: the renderer then
  // keeps that frame's picture.
  bool screenshot_due(double frame_end) const;
  // Whether the plan's end (seconds or frames) has been reached.
  bool finished() const;

 private:
  void apply(const ScriptEvent& e);
  EngineCore& engine_;
  const RunPlan& plan_;
  size_t next_event_ = 0;
  size_t next_dump_ = 0;
  size_t next_shot_ = 0;
  std::vector<TimedFile> dumps_, shots_;  // sorted by time
  std::vector<std::function<void()>> release_next_frame_;
  Screenshot screenshot_;
  bool quit_ = false;
  bool warned_no_renderer_ = false;
};

}  // namespace sw
