// Loads assets by path under assets/ and keeps them while they are used. The cache knows no
// asset kind itself: each engine module registers readers for the kinds it owns.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/assets.h"

namespace sw {

class Log;

// How one kind of asset is made.
struct AssetReader {
  // From the bytes of its file; nullptr, with the reason in `error`, when they are not one.
  std::function<std::shared_ptr<Asset>(const std::string& bytes, std::string& error)> read = {};
  // From the NAME of a "builtin:NAME" path, with no file; unset for kinds without built-in ones.
  std::function<std::shared_ptr<Asset>(std::string_view name, std::string& error)> builtin = {};
  // Assets the game changes (a material's fade): each scene load gets its own, never shared.
  bool per_scene = false;
  // A packed form the asset tools write beside the source file (a mesh's ".mesh" beside its
  // ".obj"), read instead of it when it is there; a damaged one is told of and the source read
  // after all. A path that names the packed form is read as one.
  std::string packed_extension = {};
  std::function<std::shared_ptr<Asset>(const std::string& bytes, std::string& error)> read_packed = {};
  // Made at load from a recipe file (kRecipeExtension) rather than read from its own bytes; unset
  // for kinds that have no recipes.
  std::function<std::shared_ptr<Asset>(const std::string& bytes, std::string& error)> read_recipe = {};
};

inline constexpr std::string_view kRecipeExtension = ".json";

class AssetCache : public Assets {
 public:
  AssetCache(std::filesystem::path root, Log& log) : root_(std::move(root)), log_(log) {}
  std::shared_ptr<Asset> load(const std::type_info& type, std::string_view path) override;
  using Assets::load;
  // The asset at `path` read again from its file and kept by no one, for a module that let go of
  // what it holds (the renderer, a picture's pixels once they are on the GPU); nullptr and a logged
  // error when it cannot be read now.
  std::shared_ptr<Asset> read_again(const std::type_info& type, std::string_view path);
  template <class T>
  std::shared_ptr<T> read_again(std::string_view path) {
    return std::dynamic_pointer_cast<T>(read_again(typeid(T), path));
  }
  // Loads of `type` go to `reader` from now on.
  void add_reader(const std::type_info& type, AssetReader reader) { readers_[type] = std::move(reader); }
  // A scene load starts with fresh per-scene assets, so a run never sees the last run's fades.
  void begin_scene() { per_scene_.clear(); }
  const std::filesystem::path& root() const { return root_; }
  // The file for a path under assets/, or nothing (logged) when the path leaves assets/.
  std::optional<std::filesystem::path> resolve(std::string_view path) const;
  // Why the last load failed.
  const std::string& last_error() const { return last_error_; }

 private:
  std::shared_ptr<Asset> make(const AssetReader* reader, const std::string& path);
  // The reader's packed form of the file at `path`, when there is one that reads.
  std::shared_ptr<Asset> make_packed(const AssetReader& reader, const std::string& path);
  std::filesystem::path root_;
  Log& log_;
  std::map<std::type_index, AssetReader> readers_;
  std::map<std::string, std::weak_ptr<Asset>> cache_;        // immutable assets, shared
  std::map<std::string, std::shared_ptr<Asset>> per_scene_;  // mutable, one set per scene load
  std::vector<std::string> making_;  // keys of the loads under way: a recipe that needs itself ends
  std::string last_error_;
};

}  // namespace sw
