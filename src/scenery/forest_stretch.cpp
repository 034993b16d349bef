/*
 * Builds a stretch's mesh by placing a model at each spot plant_stretch returns. The checks come
 * first because planting indexes the table and placing dereferences the models' meshes.
 */
#include "scenery/forest_stretch.h"

namespace sw {

std::shared_ptr<Mesh> forest_stretch::make(std::string& error) const {
  Side at = Side::Left;
  if (!table_ready(forest, error) || !side_named(side, at, error) || !model_ready(pine, "pine", error)) return nullptr;
  if (variant < 0 || variant >= forest.variants) {
    error = "variant must be 0 to " + std::to_string(forest.variants - 1);
    return nullptr;
  }
  // With trees_only the other lists stay empty, so those models need not be ready.
  if (!trees_only &&
      (!model_ready(bush, "bush", error) || !model_ready(stump, "stump", error) || !model_ready(pole, "pole", error)))
    return nullptr;
  const Stretch planted = plant_stretch(forest, at, variant, trees_only);
  MeshAssembly mesh;
  std::vector<std::string> materials = pine.materials;
  for (const PlantedTree& tree : planted.trees) {
    // The second material takes the tree's drawn colour, overwriting the previous tree's; a pine
    // with fewer than two keeps its own.
    if (materials.size() > 1) materials[1] = forest.needles[tree.needles];
    mesh.place(*pine.mesh, materials, {tree.at, tree.yaw, {tree.scale, tree.scale, tree.scale}});
  }
  for (const Bush& b : planted.bushes)
    mesh.place(*bush.mesh, bush.materials, {b.centre, 0, {b.radius * 1.3, b.radius, b.radius * 1.2}});
  for (const Point& p : planted.stumps) mesh.place(*stump.mesh, stump.materials, {p});
  for (const Point& p : planted.poles) mesh.place(*pole.mesh, pole.materials, {p});
  return mesh.finish(error);
}

}  // namespace sw
