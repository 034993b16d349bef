// Meshes made from recipe files (platform/mesh_recipe.h): the file read into its recipe type's
// fields, then made.
#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"

namespace sw {

class Registry;

// The recipe's mesh, or null with the reason: a file that is no recipe, an unknown recipe type,
// a field it has not or cannot read, a mesh it cannot make.
std::shared_ptr<Mesh> make_recipe_mesh(const std::string& bytes, const Registry& registry, Assets& assets,
                                       std::string& error);

}  // namespace sw
