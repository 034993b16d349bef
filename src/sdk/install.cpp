#include "sdk/install.h"

#include <memory>
#include <random>

#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/engine_core.h"
#include "engine/core/log_service.h"
#include "engine/core/world.h"
#include "sdk/ads_sandbox.h"
#include "sdk/analytics_sink.h"
#include "sdk/sandbox_driver.h"

namespace sw {

void install_sdk_stand_ins(EngineCore& engine, const SandboxOptions& options) {
  // Its own stream from the game's seed, so ads do not shift the game's random draws.
  uint64_t seed = engine.config().seed ? *engine.config().seed ^ 0xad5a4db0c5ull : std::random_device{}();
  auto sandbox = std::make_shared<AdsSandbox>(engine.clock(), engine.log(), options, seed);
  auto sink = std::make_shared<AnalyticsSink>(engine.config().data_dir, engine.clock(), engine.log());

  Services& services = engine.services();
  services.ads = sandbox.get();
  services.fallback_ads = sandbox.get();
  services.analytics = sink.get();

  engine.app().on_focus_changed([weak = std::weak_ptr<AdsSandbox>(sandbox)](bool foreground) {
    if (auto s = weak.lock()) s->set_app_state(foreground ? AppState::Foreground : AppState::Background);
  });

  GameObject& driver = engine.world().create_object("AdsSandbox");
  engine.world().keep_across_loads(driver);
  auto& driving = driver.add_component<AdsSandboxDriver>();
  driving.set_sandbox(sandbox);
  driving.set_input(&engine.input());

  engine.own(sandbox);
  engine.own(sink);
}

}  // namespace sw
