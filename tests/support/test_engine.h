// A headless engine for tests, with its own temporary data folder and (optionally) assets folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log_service.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "platform/object.h"

namespace sw::test {

// A fresh, empty folder removed when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  void write(const std::string& relative, const std::string& text) const;
  std::string read(const std::string& relative) const;
  // How many files and folders it holds directly.
  int entries() const;

 private:
  std::filesystem::path path_;
};

struct TestEngineOptions {
  bool real_assets = false;  // the game's own assets/ instead of a temporary folder
  uint64_t seed = 1;
  int width = 1280, height = 800;
  bool editor = false;
  std::string app_identifier = "com.slopewood.ride";  // the game's own store id
};

class TestEngine {
 public:
  explicit TestEngine(TestEngineOptions options = {});
  Engine& engine() { return *engine_; }
  World& world() { return engine_->world(); }
  LogService& log() { return engine_->log(); }
  TempDir& data() { return data_; }
  TempDir& assets() { return assets_; }
  const std::filesystem::path& assets_dir() const { return assets_dir_; }

  // Runs frames of 1/60 s (or the given real duration).
  void frames(int n, double dt = 1.0 / 60.0);
  // Runs frames until the unscaled clock has advanced by at least `seconds`.
  void seconds(double seconds, double dt = 1.0 / 60.0);
  GameObject& object(const std::string& name) { return world().create_object(name); }
  bool logged(const std::string& message) const;

 private:
  TempDir data_;
  TempDir assets_;
  std::filesystem::path assets_dir_;
  std::unique_ptr<Engine> engine_;
};

std::filesystem::path source_dir();

}  // namespace sw::test
