// Clumps of grass and pebbles strewn over a stretch of the trail (platform/mesh_recipe.h): no
// hurdles, but they stream past the rider and show the speed. Stretches as long as the forest's,
// laid end to end.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mesh_recipe.h"
#include "platform/reflect.h"
#include "scenery/scenery_parts.h"

namespace sw {

class trail_detail : public MeshRecipe {
 public:
  static constexpr const char* type_name = "trail_detail";
  static void describe(TypeBuilder<trail_detail>& t) {
    t.field("seed", &trail_detail::seed)
        .field("variant", &trail_detail::variant)
        .field("stretches", &trail_detail::stretches)
        .field("clumps", &trail_detail::clumps)
        .field("tufts", &trail_detail::tufts)
        .field("pebbles", &trail_detail::pebbles)
        .field("pebble", &trail_detail::pebble);
  }
  std::shared_ptr<Mesh> make(std::string& error) const override;

  int32_t seed = 31;
  int32_t variant = 0;
  int32_t stretches = 47;          // along a segment: a stretch's length
  int32_t clumps = 220;            // of five blades each
  std::vector<std::string> tufts;  // the grass colours a clump is drawn from; repeats weigh more
  int32_t pebbles = 70;
  Model pebble;  // a unit sphere, stretched per pebble
};

}  // namespace sw
