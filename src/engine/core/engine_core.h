// The engine's core: owns the core services, the world of loaded scenes and the frame loop.
// The modules (physics, audio, GUI, ...) plug in as systems; engine/engine.h puts them together.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/services.h"

#ifndef SLOPEWOOD_APP_IDENTIFIER
#define SLOPEWOOD_APP_IDENTIFIER "com.slopewood.ride"
#endif
#ifndef SLOPEWOOD_SITE_ADDRESS
#define SLOPEWOOD_SITE_ADDRESS "https://slopewood.example/"
#endif

namespace sw {

class World;
class EngineSystem;
class InputState;
class LogService;
class PrefsStore;
class RecordsStore;
class ClockService;
class RandomService;
class ScreenService;
class ApplicationService;
class DataFilesService;
class AssetCache;
class Registry;
class SceneLoader;
class Overlays;

struct EngineConfig {
  std::filesystem::path assets_dir;  // holds scenes/build.json
  std::filesystem::path data_dir;    // prefs.json, analytics.jsonl, screenshots
  int width = 1280, height = 800;    // screen pixels
  float dpi = 0;                     // 0 when unknown
  bool headless = true;
  bool editor = false;                                    // development-editor input
  std::optional<uint64_t> seed;                           // shared random generator; time-based when unset
  std::string app_identifier = SLOPEWOOD_APP_IDENTIFIER;  // a setting of the build
  std::string site_address = SLOPEWOOD_SITE_ADDRESS;      // where the browser build is published
  std::optional<std::filesystem::path> log_file;
  bool echo_log = false;  // also print log lines on stderr
};

class EngineCore {
 public:
  explicit EngineCore(EngineConfig config);
  ~EngineCore();
  EngineCore(const EngineCore&) = delete;
  EngineCore& operator=(const EngineCore&) = delete;

  const EngineConfig& config() const { return config_; }
  Services& services() { return services_; }
  World& world() { return *world_; }
  InputState& input() { return *input_; }
  Registry& registry() { return *registry_; }
  LogService& log() { return *log_; }
  PrefsStore& prefs() { return *prefs_; }
  RecordsStore& records() { return *records_; }
  ClockService& clock() { return *clock_; }
  ScreenService& screen() { return *screen_; }
  ApplicationService& app() { return *app_; }
  AssetCache& assets() { return *assets_; }
  // What SDKs draw over the game, and their hold on the input.
  Overlays& overlays() { return *overlays_; }
  DataFilesService& files() { return *files_; }

  // Subsystems called by the frame loop, in the order added.
  void add_system(EngineSystem& system);
  void remove_system(EngineSystem& system);
  // Keeps an object (an SDK stand-in, a renderer) alive as long as the engine.
  void own(std::shared_ptr<void> keep) { owned_.push_back(std::move(keep)); }

  SceneLoader& loader() { return *loader_; }
  // Extra top-level sections of the state dump, e.g. "gui".
  using DumpSection = std::function<nlohmann::json()>;
  void add_dump_section(std::string name, DumpSection section) { dump_sections_[std::move(name)] = std::move(section); }
  const std::map<std::string, DumpSection>& dump_sections() const { return dump_sections_; }

  // Loads a scene by build index or name now. False, with the reason logged, when it fails.
  bool load_scene(int build_index);
  bool load_scene(const std::string& name);

  // Runs one frame of the given real duration (seconds).
  void run_frame(double real_dt);
  bool quit_requested() const;

 private:
  EngineConfig config_;
  Services services_;
  std::unique_ptr<LogService> log_;
  std::unique_ptr<Registry> registry_;
  std::unique_ptr<ClockService> clock_;
  std::unique_ptr<InputState> input_;
  std::unique_ptr<PrefsStore> prefs_;
  std::unique_ptr<RecordsStore> records_;
  std::unique_ptr<RandomService> random_;
  std::unique_ptr<ScreenService> screen_;
  std::unique_ptr<ApplicationService> app_;
  std::unique_ptr<AssetCache> assets_;
  std::unique_ptr<DataFilesService> files_;
  std::unique_ptr<World> world_;
  std::unique_ptr<SceneLoader> loader_;
  std::unique_ptr<Overlays> overlays_;
  std::vector<EngineSystem*> systems_;
  std::map<std::string, DumpSection> dump_sections_;
  std::vector<std::shared_ptr<void>> owned_;
};

}  // namespace sw
