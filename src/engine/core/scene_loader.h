// Scene files: assets/scenes/NAME.json, listed by index in assets/scenes/build.json.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/object.h"

namespace sw {

class World;
class Registry;
class AssetCache;
class Log;

struct LoadedScene {
  std::string name;
  int build_index = -1;
  std::vector<std::unique_ptr<GameObject>> objects;  // every object, parents before children
};

class SceneLoader {
 public:
  // What one load may make by default: far more than any scene of the game, far less than
  // would exhaust the memory of a phone (prefabs nested in each other multiply quickly).
  static constexpr size_t kMaxObjects = 250000;
  static constexpr size_t kMaxComponents = 1000000;
  // The text objects are made from: the scene file's, and a prefab's each time it is used.
  static constexpr size_t kMaxBytes = size_t{256} << 20;
  struct Limits {
    size_t objects = kMaxObjects;
    size_t components = kMaxComponents;
    size_t bytes = kMaxBytes;
  };

  // Expands an object entry {"generator": NAME, ...} into object entries (seeded content).
  using Generator = std::function<nlohmann::json(const nlohmann::json& entry)>;

  SceneLoader(World& world, Registry& registry, AssetCache& assets, Log& log);
  // Builds the scene's objects without entering them into the world. Errors are logged with the
  // file, the place and the reason.
  std::optional<LoadedScene> load(int build_index);
  std::optional<LoadedScene> load_text(const std::string& text, const std::string& file, int build_index);
  int index_of(const std::string& name);
  int scene_count();
  std::string name_of(int build_index);
  // The scene's file under assets/ ("scenes/NAME.json"), or empty when the index lists none.
  std::string file_of(int build_index);
  void add_generator(std::string name, Generator g) { generators_[std::move(name)] = std::move(g); }
  void set_limits(Limits limits) { limits_ = limits; }
  const std::string& last_error() const { return last_error_; }

 private:
  bool read_build_list();
  World& world_;
  Registry& registry_;
  AssetCache& assets_;
  Log& log_;
  std::vector<std::string> build_;  // scene names by index
  bool build_read_ = false;
  std::map<std::string, Generator> generators_;
  Limits limits_;
  std::string last_error_;
};

}  // namespace sw
