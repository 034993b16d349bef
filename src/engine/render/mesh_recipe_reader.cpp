/*
 * Turns a recipe file's bytes into a mesh: the JSON's "recipe" string picks a type from the
 * registry, a new object of that type is filled from the same JSON, and that object makes the
 * mesh.
 */
#include "engine/render/mesh_recipe_reader.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_depth.h"
#include "engine/core/scene_error.h"
#include "engine/core/value_json.h"
#include "platform/mesh_recipe.h"
#include "platform/reflect.h"

namespace sw {

std::shared_ptr<Mesh> make_recipe_mesh(const std::string& bytes, const Registry& registry, Assets& assets,
                                       std::string& error) {
  if (json_too_deep(bytes)) {
    error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return nullptr;
  }
  // The third argument turns parse exceptions off: malformed text gives a discarded value, which
  // is tested next.
  auto j = nlohmann::json::parse(bytes, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a recipe: a recipe file is a JSON object";
    return nullptr;
  }
  auto name = j.find("recipe");
  if (name == j.end() || !name->is_string()) {
    error = "not a recipe: it names no \"recipe\" type";
    return nullptr;
  }
  const Registry::Recipe* type = registry.find_recipe(name->get<std::string>());
  if (!type) {
    error = "no recipe type " + name->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nullptr;
  }
  auto recipe = type->create();
  // Recipes name assets, never scene objects.
  ReadContext ctx{&assets, nullptr, type->info.name};
  try {
    // "recipe" is passed apart because it picks the type and is not one of the type's own fields.
    read_record(type->info, recipe.get(), j, ctx, {"recipe"});
  } catch (const SceneError& e) {
    error = e.what();
    return nullptr;
  }
  // A recipe that cannot make its mesh returns null, which is passed on without computing bounds.
  auto mesh = recipe->make(error);
  if (mesh) mesh->compute_bounds();
  return mesh;
}

}  // namespace sw
