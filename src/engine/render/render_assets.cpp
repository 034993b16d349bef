/*
 * Turns the raw bytes of asset files into textures, materials, fonts and meshes. Each reader
 * returns the finished asset, or null with the reason in `error`, and register_render_assets()
 * ties the readers to their asset types in the cache. Reading a material can go back into the
 * cache, because its texture is an asset of its own.
 */
#include "engine/render/render_assets.h"

#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/asset_cache.h"
#include "engine/render/mesh_binary.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_recipe_reader.h"
#include "engine/render/picture_reader.h"
#include "engine/render/truetype_check.h"

namespace sw {

namespace {

std::shared_ptr<Asset> read_picture(const std::string& data, std::string& error) {
  auto tex = std::make_shared<Texture>();
  return read_png(data, *tex, error) ? tex : nullptr;
}

// Failures inside the try block are thrown and turned into `error` at its end, including the JSON
// library's own exceptions for a value of the wrong type, such as a string for "unlit". A key that
// is absent leaves the material's default or gives false.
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
      // The fourth number is optional: [1, 0.5, 0] becomes {1, 0.5, 0, 1}, fully opaque.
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
      // A texture that fails to load fails the whole material, so no half-made one is returned.
      mat->texture = assets.load<Texture>(j["texture"].get<std::string>());
      if (!mat->texture) throw std::runtime_error("its texture cannot be loaded");
    }
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the next one, since bad_alloc is a std::exception too and
    // would otherwise be reported as a fault in the file.
    throw;  // no fault of the file's: the page says it ran out of memory
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return mat;
}

// The bytes are checked before they are copied into the font, so a rejected file costs no copy.
std::shared_ptr<Asset> read_font(const std::string& data, std::string& error) {
  auto bytes = std::span(reinterpret_cast<const uint8_t*>(data.data()), data.size());
  if (!check_truetype(bytes, error)) return nullptr;
  auto font = std::make_shared<Font>();
  font->ttf.assign(bytes.begin(), bytes.end());
  return font;
}

std::shared_ptr<Asset> read_obj(const std::string& data, std::string& error) { return parse_obj_mesh(data, error); }
std::shared_ptr<Asset> read_packed_mesh(const std::string& data, std::string& error) {
  return read_binary_mesh(data, error);
}

std::shared_ptr<Asset> builtin_mesh(std::string_view name, std::string& error) {
  auto mesh = build_builtin_mesh(name);
  if (!mesh) error = "no built-in mesh of that name";
  return mesh;
}

}  // namespace

// The lambdas keep references to `cache` and `registry`, so both must live as long as the readers
// may be called. The registry is searched only when a recipe is read, which is why recipe types
// may still be added after this call.
void register_render_assets(AssetCache& cache, const Registry& registry) {
  cache.add_reader(typeid(Texture), {.read = read_picture});
  // Materials are changed by the game (fades), so each scene load reads its own.
  auto material = [&cache](const std::string& data, std::string& error) { return read_material(data, cache, error); };
  cache.add_reader(typeid(Material), {.read = material, .per_scene = true});
  cache.add_reader(typeid(Font), {.read = read_font});
  // tools/pack_meshes.py writes each OBJ's .mesh beside it; the forests and the like come from
  // recipes the game registers.
  auto recipe = [&cache, &registry](const std::string& data, std::string& error) -> std::shared_ptr<Asset> {
    return make_recipe_mesh(data, registry, cache, error);
  };
  cache.add_reader(typeid(Mesh), {.read = read_obj,
                                  .builtin = builtin_mesh,
                                  .packed_extension = ".mesh",
                                  .read_packed = read_packed_mesh,
                                  .read_recipe = recipe});
}

}  // namespace sw
