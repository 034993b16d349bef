#include "engine/core/asset_cache.h"

#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/animation/animation.h"
#include "engine/core/mesh_builder.h"
#include "platform/log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace sw {

namespace {

std::optional<std::string> read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buf;
  buf << in.rdbuf();
  return buf.str();
}

uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// RIFF WAVE, 16-bit PCM or 32-bit float, mono or stereo (mixed down).
bool decode_wav(const std::string& data, AudioClip& clip, std::string& error) {
  auto* d = reinterpret_cast<const unsigned char*>(data.data());
  if (data.size() < 12 || std::memcmp(d, "RIFF", 4) != 0 || std::memcmp(d + 8, "WAVE", 4) != 0) {
    error = "not a WAVE file";
    return false;
  }
  int channels = 0, bits = 0, format = 0;
  size_t pos = 12;
  while (pos + 8 <= data.size()) {
    uint32_t size = le32(d + pos + 4);
    const unsigned char* body = d + pos + 8;
    if (pos + 8 + size > data.size()) break;
    if (std::memcmp(d + pos, "fmt ", 4) == 0 && size >= 16) {
      format = le16(body);
      channels = le16(body + 2);
      clip.sample_rate = static_cast<int>(le32(body + 4));
      bits = le16(body + 14);
    } else if (std::memcmp(d + pos, "data", 4) == 0) {
      if (channels < 1 || channels > 2 || clip.sample_rate <= 0) break;
      if (format == 1 && bits == 16) {
        size_t frames = size / (2u * channels);
        clip.samples.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
          float s = 0;
          for (int c = 0; c < channels; ++c) s += static_cast<int16_t>(le16(body + (i * channels + c) * 2)) / 32768.0f;
          clip.samples[i] = s / channels;
        }
        return true;
      }
      if (format == 3 && bits == 32) {
        size_t frames = size / (4u * channels);
        clip.samples.resize(frames);
        for (size_t i = 0; i < frames; ++i) {
          float s = 0;
          for (int c = 0; c < channels; ++c) {
            float f;
            std::memcpy(&f, body + (i * channels + c) * 4, 4);
            s += f;
          }
          clip.samples[i] = s / channels;
        }
        return true;
      }
      break;
    }
    pos += 8 + size + (size & 1);
  }
  error = "unsupported WAVE format (16-bit PCM or 32-bit float, mono or stereo)";
  return false;
}

}  // namespace

std::optional<std::filesystem::path> AssetCache::resolve(std::string_view path) const {
  std::filesystem::path p(path);
  // A NUL byte would cut the name short in the system calls below and open some other file.
  if (path.empty() || p.is_absolute() || path.find_first_of(std::string_view("\\\0", 2)) != std::string_view::npos)
    return std::nullopt;
  for (const auto& part : p)
    if (part == "..") return std::nullopt;
  std::error_code ec;
  auto root = std::filesystem::weakly_canonical(root_, ec);
  auto full = std::filesystem::weakly_canonical(root_ / p, ec);
  if (ec) return std::nullopt;
  // A symbolic link inside assets/ must not lead out of it either.
  auto rel = full.lexically_relative(root);
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return full;
}

std::shared_ptr<Asset> AssetCache::load(const std::type_info& type, std::string_view path) {
  std::string key = std::string(type.name()) + ":" + std::string(path);
  if (type == typeid(Material)) {
    if (auto it = materials_.find(key); it != materials_.end()) return it->second;
  } else if (auto it = cache_.find(key); it != cache_.end()) {
    if (auto live = it->second.lock()) return live;
  }
  auto asset = make(type, std::string(path));
  if (!asset) {
    log_.error("Cannot load asset \"" + std::string(path) + "\": " + last_error_);
    return nullptr;
  }
  asset->set_path(std::string(path));
  if (type == typeid(Material))
    materials_[key] = asset;
  else
    cache_[key] = asset;
  return asset;
}

std::shared_ptr<Asset> AssetCache::make(const std::type_info& type, const std::string& path) {
  if (type == typeid(Mesh) && path.starts_with("builtin:")) {
    auto mesh = build_builtin_mesh(path.substr(8));
    if (!mesh) last_error_ = "no built-in mesh of that name";
    return mesh;
  }
  auto file = resolve(path);
  if (!file) {
    last_error_ = "the path leaves assets/";
    return nullptr;
  }
  auto data = read_file(*file);
  if (!data) {
    last_error_ = "no such file";
    return nullptr;
  }
  if (type == typeid(Texture)) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(data->data()),
                                                  static_cast<int>(data->size()), &w, &h, &n, 4);
    if (!pixels) {
      last_error_ = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
      return nullptr;
    }
    auto tex = std::make_shared<Texture>();
    tex->width = w;
    tex->height = h;
    tex->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return tex;
  }
  if (type == typeid(AudioClip)) {
    auto clip = std::make_shared<AudioClip>();
    if (!decode_wav(*data, *clip, last_error_)) return nullptr;
    return clip;
  }
  if (type == typeid(Font)) {
    auto font = std::make_shared<Font>();
    font->ttf.assign(data->begin(), data->end());
    return font;
  }
  if (type == typeid(Material)) {
    auto j = nlohmann::json::parse(*data, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      last_error_ = "not a JSON object";
      return nullptr;
    }
    auto mat = std::make_shared<Material>();
    try {
      if (j.contains("color")) {
        auto c = j["color"].get<std::vector<float>>();
        if (c.size() < 3) throw std::runtime_error("color needs 3 or 4 numbers");
        mat->color = {c[0], c[1], c[2], c.size() > 3 ? c[3] : 1.0f};
      }
      if (j.contains("tiling")) {
        auto t = j["tiling"].get<std::vector<float>>();
        if (t.size() != 2) throw std::runtime_error("tiling needs 2 numbers");
        mat->tiling = {t[0], t[1]};
      }
      mat->unlit = j.value("unlit", false);
      if (j.contains("texture") && j["texture"].is_string()) {
        mat->texture = Assets::load<Texture>(j["texture"].get<std::string>());
        if (!mat->texture) throw std::runtime_error("its texture cannot be loaded");
      }
    } catch (const std::exception& e) {
      last_error_ = e.what();
      return nullptr;
    }
    return mat;
  }
  if (type == typeid(AnimationClip)) return read_animation_clip(*data, last_error_);
  if (type == typeid(Mesh)) {
    auto mesh = parse_obj_mesh(*data, last_error_);
    return mesh;
  }
  last_error_ = "unknown asset type";
  return nullptr;
}

}  // namespace sw
