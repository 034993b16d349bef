#include "engine/host/frame_step.h"

#include "engine/core/clock.h"
#include "engine/core/engine_core.h"
#include "engine/core/input_state.h"

namespace sw {

FrameStep::FrameStep(EngineCore& engine, const RunPlan& plan, Renderer* renderer)
    : engine_(engine), plan_(plan), player_(engine, plan) {
  if (renderer) shots_.emplace(*renderer, player_);
}

bool FrameStep::run(double dt, const StandIns& stand_ins) {
  if (player_.finished()) return false;
  double frame_end = engine_.clock().device_time() + dt;
  player_.before_frame(frame_end);
  if (player_.finished()) return false;
  // After the script's keys, which lean the tilt as the keyboard's do; before the built-in
  // player, whose tilt stands over them.
  motion_.write(engine_.input(), stand_ins, static_cast<float>(dt));
  if (plan_.driver) plan_.driver();
  if (shots_) shots_->request_due(frame_end);
  engine_.run_frame(dt);
  player_.after_frame();
  return true;
}

}  // namespace sw
