/*
 * Scatters copies of one pine on both sides of a pitched plane's middle strip and returns them as
 * one mesh. Each tree takes its draws from a single seeded generator in a fixed order, so adding
 * or moving a draw changes the whole layout.
 */
#include "scenery/menu_forest.h"

#include <cmath>

#include "scenery/mesh_assembly.h"
#include "scenery/tool_random.h"

namespace sw {

std::shared_ptr<Mesh> menu_forest::make(std::string& error) const {
  if (!count_within(trees, "trees", error) || !model_ready(pine, "pine", error)) return nullptr;
  if (needles.empty()) {
    error = "a menu forest needs its needle colours";
    return nullptr;
  }
  const double fall = std::tan(pitch * kRadiansPerDegree);
  ToolRandom rng(static_cast<uint64_t>(std::llabs(seed)));
  MeshAssembly mesh;
  std::vector<std::string> materials = pine.materials;
  for (int i = 0; i < trees && !mesh.full(); ++i) {
    const double side = rng.below(2) ? 1 : -1;
    // Thick by the trail, thinning out towards the sides.
    const double d = 24 + 172 * std::pow(rng.random(), 1.3);
    const double z = rng.uniform(-700, 700);
    // The ground at this z, sunk by 0.3: at z = 100 and a pitch of 8, y is about -14.05 - 0.3 =
    // -14.35.
    const Point at{side * d, -fall * z - 0.3, z};
    const size_t colour = rng.below(static_cast<uint32_t>(needles.size()));
    if (materials.size() > 1) materials[1] = needles[colour];
    const double scale = rng.uniform(0.8, 1.6);
    mesh.place(*pine.mesh, materials, {at, rng.uniform(0, 360), {scale, scale, scale}});
  }
  return mesh.finish(error);
}

}  // namespace sw
