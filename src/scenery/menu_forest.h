// The pines on the menu's slope beside its trail (platform/mesh_recipe.h), on a plane pitched
// down along z.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mesh_recipe.h"
#include "platform/reflect.h"
#include "scenery/scenery_parts.h"

namespace sw {

class menu_forest : public MeshRecipe {
 public:
  static constexpr const char* type_name = "menu_forest";
  static void describe(TypeBuilder<menu_forest>& t) {
    t.field("seed", &menu_forest::seed)
        .field("trees", &menu_forest::trees)
        .field("pitch", &menu_forest::pitch)
        .field("pine", &menu_forest::pine)
        .field("needles", &menu_forest::needles);
  }
  std::shared_ptr<Mesh> make(std::string& error) const override;

  int32_t seed = 9;
  int32_t trees = 220;
  double pitch = 8;                  // degrees down along z
  Model pine;                        // its second submesh, the needles, takes each tree's colour
  std::vector<std::string> needles;  // the needle colours a tree is drawn from
};

}  // namespace sw
