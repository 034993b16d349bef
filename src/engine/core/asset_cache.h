// Loads assets by path under assets/ and keeps them while they are used.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/assets.h"

namespace sw {

class Log;

class AssetCache : public Assets {
 public:
  AssetCache(std::filesystem::path root, Log& log) : root_(std::move(root)), log_(log) {}
  std::shared_ptr<Asset> load(const std::type_info& type, std::string_view path) override;
  using Assets::load;
  // A scene load starts with fresh materials, so a run never sees the last run's fades.
  void begin_scene() { materials_.clear(); }
  const std::filesystem::path& root() const { return root_; }
  // The file for a path under assets/, or nothing (logged) when the path leaves assets/.
  std::optional<std::filesystem::path> resolve(std::string_view path) const;
  // Why the last load failed.
  const std::string& last_error() const { return last_error_; }

 private:
  std::shared_ptr<Asset> make(const std::type_info& type, const std::string& path);
  std::filesystem::path root_;
  Log& log_;
  std::map<std::string, std::weak_ptr<Asset>> cache_;        // immutable assets, shared
  std::map<std::string, std::shared_ptr<Asset>> materials_;  // mutable, one set per scene load
  std::string last_error_;
};

}  // namespace sw
