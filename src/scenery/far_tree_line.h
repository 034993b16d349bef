// A segment's far tree line (platform/mesh_recipe.h). Past the fog's end the forest stretches are
// no longer drawn; in their place each of their trees is one flat triangle in the fog colour,
// facing the trail some way before it as a rider sees it from afar, small enough to hide inside
// the real tree where that is drawn. Past the segment's end it runs on for `reach` with the next
// segment's first trees over a coarse, sunk copy of its ground: that segment may be beyond the
// renderer's reach while its trees would still show.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mesh_recipe.h"
#include "platform/reflect.h"
#include "scenery/forest_layout.h"

namespace sw {

// The largest upright triangle that stays inside a pine of scale 1 however it is turned
// (tools/make_meshes.py inner_outline).
struct TreeOutline {
  static constexpr const char* type_name = "TreeOutline";
  static void describe(TypeBuilder<TreeOutline>& t) {
    t.field("top", &TreeOutline::top).field("low", &TreeOutline::low).field("half_width", &TreeOutline::half_width);
  }
  double top = 0, low = 0;  // heights of its apex and its base
  double half_width = 0;    // at the base
};

class far_tree_line : public MeshRecipe {
 public:
  static constexpr const char* type_name = "far_tree_line";
  static void describe(TypeBuilder<far_tree_line>& t) {
    t.field("forest", &far_tree_line::forest)
        .field("segment", &far_tree_line::segment)
        .field("following", &far_tree_line::following)
        .field("outline", &far_tree_line::outline)
        .field("reach", &far_tree_line::reach)
        .field("view", &far_tree_line::view)
        .field("sink", &far_tree_line::sink)
        .field("columns", &far_tree_line::columns)
        .field("row", &far_tree_line::row)
        .field("material", &far_tree_line::material);
  }
  std::shared_ptr<Mesh> make(std::string& error) const override;

  ForestTable forest;
  int32_t segment = 1, following = 2;  // this segment and the one after it
  TreeOutline outline;
  int32_t reach = 500;          // how far past the segment's end it runs
  double view = 700;            // how far back along the trail its trees face
  double sink = 1.5;            // how far the next segment's ground copy sinks
  std::vector<double> columns;  // of that ground, from the lane's edges outwards
  int32_t row = 100;            // its rows' length
  std::string material;         // of it all, as the scene's renderer names it
};

}  // namespace sw
