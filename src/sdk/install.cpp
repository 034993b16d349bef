#include "sdk/install.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/engine_core.h"
#include "engine/core/log_service.h"
#include "engine/core/overlays.h"
#include "engine/core/random_service.h"
#include "engine/core/screen_service.h"
#include "engine/core/system.h"
#include "sdk/ads_sandbox.h"
#include "sdk/analytics_sink.h"
#include "sdk/sandbox_dump.h"
#include "sdk/sandbox_overlay.h"

namespace sw {

namespace {

// The sandbox's main-thread executor and due deliveries, run by the engine each frame ahead of
// the game's updates, as a phone's ads SDK runs its main-thread work.
class SandboxTick final : public EngineSystem {
 public:
  explicit SandboxTick(std::weak_ptr<AdsSandbox> sandbox) : sandbox_(std::move(sandbox)) {}
  void before_update() override {
    if (auto s = sandbox_.lock()) s->update();
  }

 private:
  std::weak_ptr<AdsSandbox> sandbox_;
};

}  // namespace

void install_sdk_stand_ins(EngineCore& engine, const SandboxOptions& options) {
  // Its own stream from the game's seed, so ads do not shift the game's random draws.
  uint64_t seed = engine.config().seed ? *engine.config().seed ^ 0xad5a4db0c5ull : std::random_device{}();
  // In a window a full-screen ad waits for its player; headless runs have none to tap its X.
  SandboxOptions o = options;
  if (!engine.config().headless) o.closes_by_itself = false;
  auto sandbox = std::make_shared<AdsSandbox>(engine.clock(), engine.log(), o, std::make_unique<RandomService>(seed));
  auto sink = std::make_shared<AnalyticsSink>(engine.config().data_dir, engine.clock(), engine.log());

  Services& services = engine.services();
  services.ads = sandbox.get();
  services.fallback_ads = sandbox.get();
  services.analytics = sink.get();

  engine.app().on_focus_changed([weak = std::weak_ptr<AdsSandbox>(sandbox)](bool foreground) {
    if (auto s = weak.lock()) s->set_app_state(foreground ? AppState::Foreground : AppState::Background);
  });

  auto tick = std::make_shared<SandboxTick>(sandbox);
  engine.add_system(*tick);
  engine.overlays().add(std::make_shared<SandboxOverlay>(sandbox, engine.screen(), engine.clock()));
  engine.add_dump_section("ads", [weak = std::weak_ptr<AdsSandbox>(sandbox), &engine]() -> nlohmann::json {
    auto s = weak.lock();
    if (!s) return nlohmann::json::array();
    return dump_on_screen_ads(*s, engine.screen(), engine.clock().device_time());
  });

  engine.own(tick);
  engine.own(sandbox);
  engine.own(sink);
}

}  // namespace sw
