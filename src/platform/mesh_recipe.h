// Meshes made at load instead of shipped: a recipe file (a ".json" asked for where a mesh is)
// holds {"recipe": TYPE, FIELD: VALUE, ...}. TYPE is a recipe type the game registers
// (Registry::add_recipe); the file fills its fields as a scene fills a component's (numbers,
// strings, records, arrays, other assets by path), then make() builds the mesh. The mesh is kept
// under the recipe's path like any asset: a scene loaded again while the last one still holds
// it does not make it again.
//
//   struct hedge : sw::MeshRecipe {
//     static constexpr const char* type_name = "hedge";
//     static void describe(sw::TypeBuilder<hedge>& t) { t.field("length", &hedge::length); }
//     double length = 10;
//     std::shared_ptr<sw::Mesh> make(std::string& error) const override;
//   };
#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"

namespace sw {

class MeshRecipe {
 public:
  virtual ~MeshRecipe() = default;
  // The mesh, or null with the reason in `error` (numbers that would make far too much, say).
  virtual std::shared_ptr<Mesh> make(std::string& error) const = 0;
};

}  // namespace sw
