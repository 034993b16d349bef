#include "scenery/far_tree_line.h"

#include <cmath>

#include "ride/course_geometry.h"
#include "scenery/course_numbers.h"

namespace sw {

std::shared_ptr<Mesh> far_tree_line::make(std::string& error) const {
  if (!table_ready(forest, error)) return nullptr;
  if (!count_within(reach, "reach", error) || !count_within(static_cast<int32_t>(columns.size()), "columns", error))
    return nullptr;
  if (row < 1) {
    error = "row must be 1 or more, not " + std::to_string(row);
    return nullptr;
  }
  // Trees planted, trees drawn (this segment's and the next one's), patches of ground.
  const int64_t per_stretch = forest.trees, sides = 2;
  if (!placements_within(sides * forest.variants * per_stretch, "the stretches' trees", error) ||
      !placements_within(sides * 2 * forest.stretches * per_stretch, "the tree line's trees", error) ||
      !placements_within((reach / row + 1) * static_cast<int64_t>(columns.size()), "the ground's patches", error))
    return nullptr;
  const double length = course_length(), slope = course_slope(), step = stretch_length(forest);
  const double mid = lane_centre();
  const Point up{0, 1, 0};
  // Each stretch's trees, by side and variant.
  std::vector<Stretch> planted;
  for (Side side : {Side::Left, Side::Right})
    for (int v = 0; v < forest.variants; ++v) planted.push_back(plant_stretch(forest, side, v, true));
  auto trees = [&](Side side, int variant) -> const Stretch& {
    return planted[(side == Side::Right ? forest.variants : 0) + variant];
  };

  MeshAssembly mesh;
  const size_t slot = mesh.slot(material);
  auto stretch = [&](int seg, int k, double z0) {
    for (Side side : {Side::Left, Side::Right}) {
      // As the scene rounds the stretch's place.
      const double y0 = -slope * (std::round(z0 * 1000) / 1000);
      for (const PlantedTree& tree : trees(side, stretch_variant(forest, seg, side, k)).trees) {
        const double x = tree.at.x, y = tree.at.y, z = tree.at.z + z0, s = tree.scale;
        // Across the line of sight from the trail `view` before the tree.
        const double dx = mid - x, dz = -view, n = std::hypot(dx, dz);
        const double ux = -dz / n * outline.half_width * s, uz = dx / n * outline.half_width * s;
        const Point base{x, y0 + y + outline.low * s, z}, apex{x, y0 + y + outline.top * s, z};
        const Point facing{dx, 0, dz};
        mesh.triangle(slot, {base.x - ux, base.y, base.z - uz}, {base.x + ux, base.y, base.z + uz}, apex, &facing);
      }
    }
  };
  for (int k = 0; k < forest.stretches && !mesh.full(); ++k) stretch(segment, k, k * step);
  for (int k = 0; k < forest.stretches && k * step < reach && !mesh.full(); ++k)
    stretch(following, k, length + k * step);

  // The next segment's ground, coarse and a little sunk, so that where the real one is drawn it
  // stays on top.
  std::vector<std::pair<double, double>> cols;  // x, and how far beyond the lane's edge
  for (auto d = columns.rbegin(); d != columns.rend(); ++d) cols.push_back({course::kLaneMin - *d, *d});
  for (double d : columns) cols.push_back({course::kLaneMax + d, d});
  for (int64_t za = 0; za < reach; za += row) {
    const double z0 = length + za, z1 = length + std::min<int64_t>(za + row, reach);
    for (size_t c = 0; c + 1 < cols.size(); ++c) {
      const auto [xa, da] = cols[c];
      const auto [xb, db] = cols[c + 1];
      const double ya = forest.banks.height(da) - sink, yb = forest.banks.height(db) - sink;
      mesh.quad(slot, {xa, -slope * z0 + ya, z0}, {xa, -slope * z1 + ya, z1}, {xb, -slope * z1 + yb, z1},
                {xb, -slope * z0 + yb, z0}, &up);
    }
  }
  return mesh.finish(error);
}

}  // namespace sw
