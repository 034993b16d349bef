/*
 * Wraps one engine frame between the script player's two halves and requests due screenshots
 * beforehand.
 */
#include "engine/host/frame_step.h"

#include "engine/core/clock.h"
#include "engine/core/engine_core.h"

namespace sw {

FrameStep::FrameStep(EngineCore& engine, const RunPlan& plan, Renderer* renderer)
    : engine_(engine), player_(engine, plan) {
  if (renderer) shots_.emplace(*renderer, player_);
}

bool FrameStep::run(double dt) {
  if (player_.finished()) return false;
  double frame_end = engine_.clock().unscaled_time() + dt;
  player_.before_frame(frame_end);
  // Checked again because before_frame may itself end the run; then no frame follows.
  if (player_.finished()) return false;
  if (shots_) shots_->request_due(frame_end);
  engine_.run_frame(dt);
  player_.after_frame();
  return true;
}

}  // namespace sw
