#include "engine/render/render_assets.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_cache.h"
#include "engine/render/mesh_builder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace sw {

namespace {

std::shared_ptr<Asset> read_png(const std::string& data, std::string& error) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(data.data()),
                                                static_cast<int>(data.size()), &w, &h, &n, 4);
  if (!pixels) {
    error = std::string("not a readable PNG (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  auto tex = std::make_shared<Texture>();
  tex->width = w;
  tex->height = h;
  tex->rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
  stbi_image_free(pixels);
  return tex;
}

std::shared_ptr<Asset> read_material(const std::string& data, Assets& assets, std::string& error) {
  auto j = nlohmann::json::parse(data, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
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
    mat->backdrop = j.value("backdrop", false);
    if (j.contains("texture") && j["texture"].is_string()) {
      mat->texture = assets.load<Texture>(j["texture"].get<std::string>());
      if (!mat->texture) throw std::runtime_error("its texture cannot be loaded");
    }
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return mat;
}

std::shared_ptr<Asset> read_font(const std::string& data, std::string&) {
  auto font = std::make_shared<Font>();
  font->ttf.assign(data.begin(), data.end());
  return font;
}

std::shared_ptr<Asset> read_obj(const std::string& data, std::string& error) { return parse_obj_mesh(data, error); }

std::shared_ptr<Asset> builtin_mesh(std::string_view name, std::string& error) {
  auto mesh = build_builtin_mesh(name);
  if (!mesh) error = "no built-in mesh of that name";
  return mesh;
}

}  // namespace

void register_render_assets(AssetCache& cache) {
  cache.add_reader(typeid(Texture), {.read = read_png});
  // Materials are changed by the game (fades), so each scene load reads its own.
  auto material = [&cache](const std::string& data, std::string& error) { return read_material(data, cache, error); };
  cache.add_reader(typeid(Material), {.read = material, .per_scene = true});
  cache.add_reader(typeid(Font), {.read = read_font});
  cache.add_reader(typeid(Mesh), {.read = read_obj, .builtin = builtin_mesh});
}

}  // namespace sw
