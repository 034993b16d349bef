// Mesh recipe files (the scenery made at load) with arbitrary bytes, read with the game's recipe
// types and a small model mesh beside them: a reason, or a mesh whose triangles index its
// vertices and whose numbers are finite.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/game_types.h"
#include "engine/core/asset_cache.h"
#include "engine/core/log_service.h"
#include "engine/engine.h"
#include "fuzz_support.h"
#include "platform/assets.h"

namespace {

sw::Engine& engine() {
  static const std::unique_ptr<sw::Engine> e = [] {
    const auto assets = sw::fuzz::scratch_dir() / "assets";
    std::filesystem::create_directories(assets / "meshes");
    std::filesystem::copy_file(std::filesystem::path(SLOPEWOOD_FUZZ_ASSETS) / "meshes/quad.obj",
                               assets / "meshes/quad.obj");
    sw::EngineConfig config;
    config.assets_dir = assets;
    config.data_dir = sw::fuzz::scratch_dir();
    config.seed = 1;
    auto made = std::make_unique<sw::Engine>(config);
    made->log().set_keep(false);
    sw::register_game_types(made->registry());
    return made;
  }();
  return *e;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sw::Engine& e = engine();
  std::ofstream(sw::fuzz::scratch_dir() / "assets/meshes/fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  auto mesh = e.assets().load<sw::Mesh>("meshes/fuzz.json");
  if (!mesh) {
    if (e.assets().last_error().empty()) sw::fuzz::broken("a refused recipe gives no reason");
    return 0;
  }
  sw::fuzz::check_mesh(*mesh);
  return 0;
}
