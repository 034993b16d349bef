/*
 * Builds the services in dependency order, publishes them as raw pointers in services_, and drives
 * them frame by frame. run_frame() asks the clock how many fixed steps the frame holds, runs
 * those, then takes the world and the systems through update, late update, render and overlay.
 * Changes of scene show up after end_of_frame(), and the stores are flushed after that. The
 * accumulator in the clock links frames to one another, so both ways of loading a scene empty it.
 */
#include "engine/core/engine_core.h"

#include <chrono>

#include "engine/core/application_service.h"
#include "engine/core/asset_cache.h"
#include "engine/core/clock.h"
#include "engine/core/data_files.h"
#include "engine/core/input_state.h"
#include "engine/core/log_service.h"
#include "engine/core/overlays.h"
#include "engine/core/prefs_store.h"
#include "engine/core/random_service.h"
#include "engine/core/records_store.h"
#include "engine/core/scene_loader.h"
#include "engine/core/screen_service.h"
#include "engine/core/system.h"
#include "engine/core/world.h"

namespace sw {

EngineCore::EngineCore(EngineConfig config) : config_(std::move(config)) {
  clock_ = std::make_unique<ClockService>();
  log_ = std::make_unique<LogService>(clock_.get());
  log_->set_echo(config_.echo_log);
  // Opened before the other services are made, so that what they log while starting can reach the
  // file.
  if (config_.log_file && !log_->open(*config_.log_file))
    log_->error("Cannot open the log file " + config_.log_file->filename().string());
  registry_ = std::make_unique<Registry>();
  input_ = std::make_unique<InputState>();
  prefs_ = std::make_unique<PrefsStore>(config_.data_dir / "prefs.json", *log_);
  records_ = std::make_unique<RecordsStore>(config_.data_dir / "records.json", *log_);
  // A seed of 0 counts as set; only an absent one falls back to the clock.
  uint64_t seed =
      config_.seed ? *config_.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  random_ = std::make_unique<RandomService>(seed);
  screen_ = std::make_unique<ScreenService>(config_.width, config_.height, config_.dpi);
  app_ = std::make_unique<ApplicationService>(*log_, config_.app_identifier, config_.editor, config_.data_dir.string(),
                                              config_.site_address);
  assets_ = std::make_unique<AssetCache>(config_.assets_dir, *log_);
  files_ = std::make_unique<DataFilesService>(config_.data_dir, *log_);

  services_.time = clock_.get();
  services_.input = input_.get();
  services_.prefs = prefs_.get();
  services_.records = records_.get();
  services_.files = files_.get();
  services_.log = log_.get();
  services_.random = random_.get();
  services_.screen = screen_.get();
  services_.app = app_.get();
  services_.assets = assets_.get();
  services_.registry = registry_.get();

  world_ = std::make_unique<World>(services_, *clock_, *log_);
  // World takes services_ in its constructor but is itself the scenes service, so this pointer can
  // only follow. The loader needs the world in the same way and is handed over afterwards.
  services_.scenes = world_.get();
  loader_ = std::make_unique<SceneLoader>(*world_, *registry_, *assets_, *log_);
  world_->set_loader(loader_.get());
  overlays_ = std::make_unique<Overlays>(*input_, *screen_);
  prefs_->load();
  records_->load();
}

EngineCore::~EngineCore() {
  // Objects go first: their components may still talk to the services and SDK stand-ins. The
  // preferences save what is left when they go, after them.
  world_->clear();
}

void EngineCore::add_system(EngineSystem& system) {
  // Not owned: the system must outlive its place in the list, until remove_system().
  systems_.push_back(&system);
  world_->add_system(system);
}

void EngineCore::remove_system(EngineSystem& system) {
  std::erase(systems_, &system);
  world_->remove_system(system);
}

bool EngineCore::load_scene(int build_index) {
  clock_->restart_fixed_steps();
  return world_->load_now(build_index);
}
bool EngineCore::load_scene(const std::string& name) {
  clock_->restart_fixed_steps();
  return world_->load_now(name);
}

bool EngineCore::quit_requested() const { return app_->quit_requested(); }

// At 60 frames a second and scale 1, the first frame holds no step (0.0167 s), the second one
// (0.0333 s, 0.0133 s left over). A long frame counts as 1/3 s at most, so from an empty
// accumulator it holds 16 steps.
void EngineCore::run_frame(double real_dt) {
  // Under a full-screen ad the game stands still: no fixed step, and only what runs under a
  // cover (the SDKs' work, the ads service) goes on; the picture stays as it was.
  int steps = clock_->begin_frame(real_dt, overlays_->covering());
  input_->begin_frame();
  for (int i = 0; i < steps; ++i) {
    world_->run_pending_starts();
    // Makes delta() give 0.02 during the step; cleared again so that starts and update() see the
    // frame's own length.
    clock_->set_in_fixed_step(true);
    world_->fixed_update();
    // Indexed because add_system() may grow the vector during a call, which would invalidate
    // iterators.
    for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->fixed_step(ClockService::kFixedStep);
    clock_->set_in_fixed_step(false);
  }
  // Needed again here, as a frame may hold no steps and the last step has no such call after it.
  world_->run_pending_starts();
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->before_update();
  world_->update();
  world_->scheduler().resume_due();
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->frame_update();
  world_->late_update();
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->render();
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->overlay();
  // Taken before end_of_frame() to tell whether it changed the scene. With 0.0133 s left over, the
  // new scene would get its first step one 1/60 s frame early.
  const int scene = world_->active_scene_id();
  world_->end_of_frame();
  // A scene's fixed steps start with it, whatever came before: a ride replays step for step.
  if (world_->active_scene_id() != scene) clock_->restart_fixed_steps();
  prefs_->flush();
  records_->flush();
  for (size_t s = 0; s < systems_.size(); ++s) systems_[s]->frame_end();
  overlays_->end_frame();
}

}  // namespace sw
