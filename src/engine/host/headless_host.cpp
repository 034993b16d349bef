/*
 * Repeats frame steps until one returns false; a plan fps of zero or below counts as 60.
 */
#include "engine/host/headless_host.h"

#include "engine/host/frame_step.h"

namespace sw {

int run_headless(EngineCore& engine, const RunPlan& plan, Renderer* renderer) {
  FrameStep step(engine, plan, renderer);
  const double dt = 1.0 / (plan.fps > 0 ? plan.fps : 60.0);
  while (step.run(dt)) {
  }
  return 0;
}

}  // namespace sw
