// Assets: textures, sounds, materials, meshes, fonts and clips, loaded by path under assets/.
// They belong to the scenes that use them; the game never creates them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/math.h"

namespace sw {

class Asset {
 public:
  virtual ~Asset() = default;
  const std::string& path() const { return path_; }
  void set_path(std::string p) { path_ = std::move(p); }

 private:
  std::string path_;  // relative to assets/
};

class Texture : public Asset {
 public:
  static constexpr const char* asset_kind = "Texture";
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, top row first
};

class AudioClip : public Asset {
 public:
  static constexpr const char* asset_kind = "AudioClip";
  int sample_rate = 44100;
  std::vector<float> samples;  // mono
  float length() const { return sample_rate > 0 ? static_cast<float>(samples.size()) / sample_rate : 0.0f; }
};

class Font : public Asset {
 public:
  static constexpr const char* asset_kind = "Font";
  std::vector<uint8_t> ttf;  // TrueType data
};

// Mutable: a change of colour shows on every renderer that uses the material.
class Material : public Asset {
 public:
  static constexpr const char* asset_kind = "Material";
  Color color;
  std::shared_ptr<Texture> texture;
  Vec2 tiling{1, 1};
  bool unlit = false;
  // A stand-in for far scenery (a tree line in the fog colour): it gives way to any surface it
  // meets at the same depth, such as the real trees it hides inside.
  bool backdrop = false;
};

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;
};

class Mesh : public Asset {
 public:
  static constexpr const char* asset_kind = "Mesh";
  std::vector<MeshVertex> vertices;
  // One index list per material slot.
  std::vector<std::vector<uint32_t>> submeshes;
  Vec3 bounds_min, bounds_max;
  void compute_bounds();
};

class Assets {
 public:
  virtual ~Assets() = default;
  // Loads (or returns the cached) asset of the given type; nullptr and a logged error on failure.
  virtual std::shared_ptr<Asset> load(const std::type_info& type, std::string_view path) = 0;
  template <class T>
  std::shared_ptr<T> load(std::string_view path) {
    return std::dynamic_pointer_cast<T>(load(typeid(T), path));
  }
};

}  // namespace sw
