/*
 * Loads assets by type and path and shares them between callers. load() answers from a cache where
 * it can and otherwise has make() build the asset from a builtin, a recipe, a packed form or the
 * source file. Ordinary assets are held weakly and vanish with their last user, while those of
 * per-scene types are kept alive by their own map. Failures travel as a null pointer with the
 * reason in last_error_, which the public entry points log.
 */
#include "engine/core/asset_cache.h"

#include <algorithm>

#include "engine/core/file_read.h"
#include "platform/log.h"

namespace sw {

namespace {
constexpr std::uintmax_t kMaxAssetBytes = 64 << 20;  // the largest asset is a megabyte
// Assets made of assets (a recipe of meshes, a material of its texture), one inside the next.
constexpr size_t kMaxNesting = 8;
}  // namespace

std::optional<std::filesystem::path> AssetCache::resolve(std::string_view path) const {
  std::filesystem::path p(path);
  // A NUL byte would cut the name short in the system calls below and open some other file.
  if (path.empty() || p.is_absolute() || path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
    return std::nullopt;
  // Refused anywhere in the path, even where it would lead back inside, as in "a/../b".
  for (const auto& part : p)
    if (part == "..") return std::nullopt;
  std::error_code ec;
  // Resolves links in the part that exists and accepts a missing rest, so an absent file is
  // reported later, by the read.
  auto root = std::filesystem::weakly_canonical(root_, ec);
  auto full = std::filesystem::weakly_canonical(root_ / p, ec);
  if (ec) return std::nullopt;
  // A symbolic link inside assets/ must not lead out of it either.
  auto rel = full.lexically_relative(root);
  // With a root of /g/assets, a link to /g/other gives "../other" and is refused.
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return full;
}

std::shared_ptr<Asset> AssetCache::load(const std::type_info& type, std::string_view path) {
  // The type is part of the key, so one path can be loaded as two kinds of asset.
  std::string key = std::string(type.name()) + ":" + std::string(path);
  auto found = readers_.find(type);
  const AssetReader* reader = found == readers_.end() ? nullptr : &found->second;
  bool per_scene = reader && reader->per_scene;
  if (per_scene) {
    if (auto it = per_scene_.find(key); it != per_scene_.end()) return it->second;
  } else if (auto it = cache_.find(key); it != cache_.end()) {
    // An expired entry falls through, and the newly made asset replaces it below.
    if (auto live = it->second.lock()) return live;
  }
  std::shared_ptr<Asset> asset;
  // making_ lists the loads in progress, outermost first. If A needs B and B needs A, the second
  // load of A finds its own key here and fails instead of recursing without end.
  if (std::find(making_.begin(), making_.end(), key) != making_.end()) {
    last_error_ = "it is made of itself";
  } else if (making_.size() >= kMaxNesting) {
    last_error_ = "assets made of assets nest too deep";
  } else {
    making_.push_back(key);
    try {
      asset = make(reader, std::string(path));
    } catch (...) {
      // A key left behind would make later loads of this asset fail as made of itself.
      making_.pop_back();
      throw;
    }
    making_.pop_back();
  }
  // Failures are not cached, so the next load tries again.
  if (!asset) {
    log_.error("Cannot load asset \"" + std::string(path) + "\": " + last_error_);
    return nullptr;
  }
  asset->set_path(std::string(path));
  if (per_scene)
    per_scene_[key] = asset;
  else
    cache_[key] = asset;
  return asset;
}

// Neither looks in the caches nor stores the result: an asset already handed out stays as it is,
// and the caller gets a separate one.
std::shared_ptr<Asset> AssetCache::read_again(const std::type_info& type, std::string_view path) {
  auto found = readers_.find(type);
  auto asset = make(found == readers_.end() ? nullptr : &found->second, std::string(path));
  if (!asset) {
    log_.error("Cannot read asset \"" + std::string(path) + "\" again: " + last_error_);
    return nullptr;
  }
  asset->set_path(std::string(path));
  return asset;
}

std::shared_ptr<Asset> AssetCache::make(const AssetReader* reader, const std::string& path) {
  constexpr std::string_view kBuiltin = "builtin:";
  if (reader && reader->builtin && path.starts_with(kBuiltin))
    return reader->builtin(std::string_view(path).substr(kBuiltin.size()), last_error_);
  auto file = resolve(path);
  if (!file) {
    last_error_ = "the path leaves assets/";
    return nullptr;
  }
  if (reader && reader->read_recipe && file->extension() == kRecipeExtension) {
    auto read = read_regular_file(*file, kMaxAssetBytes);
    if (!read) {
      last_error_ = read.reason;
      return nullptr;
    }
    return reader->read_recipe(read.bytes, last_error_);
  }
  // True when the path itself names the packed form, which then has no source to fall back on.
  bool packed = reader && reader->read_packed && file->extension() == reader->packed_extension;
  if (reader && reader->read_packed && !packed)
    if (auto asset = make_packed(*reader, path)) return asset;
  auto read = read_regular_file(*file, kMaxAssetBytes);
  if (!read) {
    last_error_ = read.reason;
    return nullptr;
  }
  if (!reader) {
    last_error_ = "unknown asset type";
    return nullptr;
  }
  return packed ? reader->read_packed(read.bytes, last_error_) : reader->read(read.bytes, last_error_);
}

std::shared_ptr<Asset> AssetCache::make_packed(const AssetReader& reader, const std::string& path) {
  std::string beside = std::filesystem::path(path).replace_extension(reader.packed_extension).string();
  // The neighbouring name goes through the same checks, as it could be a link out of the root.
  auto file = resolve(beside);
  if (!file) return nullptr;
  // No packed form is no fault: the source is read. One that is there but cannot be read is.
  auto read = read_regular_file(*file, kMaxAssetBytes);
  if (read.status == FileBytes::Status::Missing) return nullptr;
  // Null in either case, which sends make() on to the source file.
  std::shared_ptr<Asset> asset = read ? reader.read_packed(read.bytes, last_error_) : nullptr;
  if (!asset)
    log_.warning("The packed form \"" + beside + "\" cannot be read (" + (read ? last_error_ : read.reason) +
                 "); reading \"" + path + "\" instead");
  return asset;
}

}  // namespace sw
