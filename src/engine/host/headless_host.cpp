#include "engine/host/headless_host.h"

#include "engine/core/clock.h"
#include "engine/core/engine.h"
#include "engine/host/script_player.h"

namespace sw {

int run_headless(Engine& engine, const RunPlan& plan) {
  ScriptPlayer player(engine, plan);
  const double dt = 1.0 / (plan.fps > 0 ? plan.fps : 60.0);
  while (!player.finished()) {
    player.before_frame(engine.clock().unscaled_time() + dt);
    if (player.finished()) break;
    engine.run_frame(dt);
    player.after_frame();
  }
  return 0;
}

}  // namespace sw
