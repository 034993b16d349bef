// One frame of a run, the same for every host: the plan's input before the engine's frame, its
// dumps and screenshots after. The headless host calls it in a loop, the window host between
// polling events and presenting, and the browser once per animation frame.
#pragma once

#include <optional>

#include "engine/host/run_plan.h"
#include "engine/host/screenshots.h"
#include "engine/host/script_player.h"

namespace sw {

class EngineCore;
class Renderer;

class FrameStep {
 public:
  // With a renderer, the frames that screenshots ask for keep their pictures.
  FrameStep(EngineCore& engine, const RunPlan& plan, Renderer* renderer);
  // Runs one frame of `dt` real seconds; false, with no frame run, once the run is over (the
  // plan's end or a quit).
  bool run(double dt);
  bool finished() const { return player_.finished(); }

 private:
  EngineCore& engine_;
  ScriptPlayer player_;
  std::optional<ScreenshotWriter> shots_;  // with a renderer
};

}  // namespace sw
