/*
 * Strews grass clumps and then pebbles over one stretch of a sloping lane, all in one mesh. Both
 * loops draw from the same generator, so changing the number of clumps also moves the pebbles.
 */
#include "scenery/trail_detail.h"

#include <cmath>

#include "ride/course_geometry.h"
#include "scenery/course_numbers.h"
#include "scenery/mesh_assembly.h"
#include "scenery/tool_random.h"

namespace sw {

std::shared_ptr<Mesh> trail_detail::make(std::string& error) const {
  if (!count_within(clumps, "clumps", error) || !count_within(pebbles, "pebbles", error) ||
      !count_within(stretches, "stretches", error) || !model_ready(pebble, "pebble", error))
    return nullptr;
  // count_within lets 0 through, but the course's length is divided by stretches and a colour is
  // drawn from tufts.
  if (stretches < 1 || tufts.empty()) {
    error = "a trail detail needs a stretch and its grass colours";
    return nullptr;
  }
  const double patch = course_length() / stretches, slope = course_slope();
  const double x0 = course::kLaneMin + 2.0, x1 = course::kLaneMax - 2.0;  // clear of the edge poles
  // Each variant gets its own seed: 31 with variant 2 gives 312. The sum is widened to 64 bits so
  // that a large seed does not overflow.
  ToolRandom rng(static_cast<uint64_t>(std::llabs(int64_t{seed} * 10 + variant)));
  MeshAssembly mesh;
  for (int i = 0; i < clumps && !mesh.full(); ++i) {
    const double x = rng.uniform(x0, x1), z = rng.uniform(0, patch), y = -slope * z;
    const size_t slot = mesh.slot(tufts[rng.below(static_cast<uint32_t>(tufts.size()))]);
    for (int k = 0; k < 5; ++k) {
      const double a = rng.uniform(0, 360) * kRadiansPerDegree;
      const double bx = x + std::cos(a) * rng.uniform(0, 0.35);
      const double bz = z + std::sin(a) * rng.uniform(0, 0.35);
      const double w = rng.uniform(0, kPiExact), dx = std::cos(w) * 0.12, dz = std::sin(w) * 0.12;
      const double height = rng.uniform(0.45, 0.95);
      const Point tip{bx + std::cos(a) * 0.25, y + height, bz + std::sin(a) * 0.25};
      // The blade's foot goes 0.03 below the ground at the clump's centre.
      mesh.two_sided(slot, {bx - dx, y - 0.03, bz - dz}, {bx + dx, y - 0.03, bz + dz}, tip);
    }
  }
  for (int i = 0; i < pebbles && !mesh.full(); ++i) {
    const double x = rng.uniform(x0, x1), z = rng.uniform(0, patch), r = rng.uniform(0.18, 0.4);
    // A flattened pebble, partly sunk: with r = 0.3 a unit sphere is 0.18 high from its centre,
    // which lies 0.06 above the ground.
    mesh.place(*pebble.mesh, pebble.materials, {{x, -slope * z + r * 0.2, z}, 0, {r * 1.3, r * 0.6, r}});
  }
  return mesh.finish(error);
}

}  // namespace sw
