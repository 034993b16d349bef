// A course segment's ground (platform/mesh_recipe.h): the trail between its verges and the
// wooded banks rising beyond, in rows along the segment, bumpy away from the lane. Its last row
// meets the next segment's first: the bumps repeat there, so the two join without a seam.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mesh_recipe.h"
#include "platform/reflect.h"
#include "scenery/scenery_parts.h"

namespace sw {

class course_ground : public MeshRecipe {
 public:
  static constexpr const char* type_name = "course_ground";
  static void describe(TypeBuilder<course_ground>& t) {
    t.field("seed", &course_ground::seed)
        .field("tile", &course_ground::tile)
        .field("inside", &course_ground::inside)
        .field("beyond", &course_ground::beyond)
        .field("verge", &course_ground::verge)
        .field("banks", &course_ground::banks)
        .field("trail", &course_ground::trail)
        .field("verge_material", &course_ground::verge_material)
        .field("grass", &course_ground::grass);
  }
  std::shared_ptr<Mesh> make(std::string& error) const override;

  int32_t seed = 21;
  double tile = 29;            // a texture's repeat, and about a row's length
  double inside = 75;          // columns of the lane this far in from its edges, and one on its centre
  std::vector<double> beyond;  // columns this far beyond each edge, outwards from 0
  double verge = 14;           // the verge reaches this far beyond the edges, the grass past it
  Banks banks;
  std::string trail, verge_material, grass;  // materials, as the scene's renderer names them
};

}  // namespace sw
