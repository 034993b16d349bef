#include "engine/host/headless_host.h"

#include <optional>

#include "engine/core/clock.h"
#include "engine/core/engine_core.h"
#include "engine/host/screenshots.h"
#include "engine/host/script_player.h"

namespace sw {

int run_headless(EngineCore& engine, const RunPlan& plan, Renderer* renderer) {
  ScriptPlayer player(engine, plan);
  std::optional<ScreenshotWriter> shots;
  if (renderer) shots.emplace(*renderer, player);
  const double dt = 1.0 / (plan.fps > 0 ? plan.fps : 60.0);
  while (!player.finished()) {
    double frame_end = engine.clock().unscaled_time() + dt;
    player.before_frame(frame_end);
    if (player.finished()) break;
    if (shots) shots->request_due(frame_end);
    engine.run_frame(dt);
    player.after_frame();
  }
  return 0;
}

}  // namespace sw
