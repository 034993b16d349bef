// A stretch of forest on one bank (platform/mesh_recipe.h): its pines, bushes, stumps and the
// piste poles on the lane's edge, each a shipped model placed where the forest's table puts it.
// Its far form holds only the pines, as coarser models, in the same order: the renderer gives
// it the near form's materials.
#pragma once

#include <memory>
#include <string>

#include "platform/mesh_recipe.h"
#include "platform/reflect.h"
#include "scenery/forest_layout.h"
#include "scenery/scenery_parts.h"

namespace sw {

class forest_stretch : public MeshRecipe {
 public:
  static constexpr const char* type_name = "forest_stretch";
  static void describe(TypeBuilder<forest_stretch>& t) {
    t.field("forest", &forest_stretch::forest)
        .field("side", &forest_stretch::side)
        .field("variant", &forest_stretch::variant)
        .field("trees_only", &forest_stretch::trees_only)
        .field("pine", &forest_stretch::pine)
        .field("bush", &forest_stretch::bush)
        .field("stump", &forest_stretch::stump)
        .field("pole", &forest_stretch::pole);
  }
  std::shared_ptr<Mesh> make(std::string& error) const override;

  ForestTable forest;
  std::string side = "left";
  int32_t variant = 0;
  bool trees_only = false;  // the far form
  Model pine;               // its second submesh, the needles, takes each tree's colour
  Model bush, stump, pole;  // unit sphere (stretched per bush), stump and pole at their foot
};

}  // namespace sw
