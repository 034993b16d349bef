// One frame of a run, the same for every host: the plan's input and what stands in for the
// phone's motion before the engine's frame, its dumps and screenshots after. The headless host calls it in a loop, the
// window hosts (desktop and browser) between taking their events and presenting.
#pragma once

#include <optional>

#include "engine/host/run_plan.h"
#include "engine/host/screenshots.h"
#include "engine/host/script_player.h"
#include "engine/host/stand_in_motion.h"

namespace sw {

class EngineCore;
class Renderer;

class FrameStep {
 public:
  // With a renderer, the frames that screenshots ask for keep their pictures.
  FrameStep(EngineCore& engine, const RunPlan& plan, Renderer* renderer);
  // Runs one frame of `dt` real seconds with what the host's devices stand in with for motion
  // (headless runs have only the script's keys); false, with no frame run, once the run is over
  // (the plan's end or a quit).
  bool run(double dt, const StandIns& stand_ins = {});
  bool finished() const { return player_.finished(); }

 private:
  EngineCore& engine_;
  const RunPlan& plan_;
  ScriptPlayer player_;
  StandInMotion motion_;
  std::optional<ScreenshotWriter> shots_;  // with a renderer
};

}  // namespace sw
