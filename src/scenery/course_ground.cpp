#include "scenery/course_ground.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "ride/course_geometry.h"
#include "scenery/course_numbers.h"
#include "scenery/mesh_assembly.h"
#include "scenery/tool_random.h"

namespace sw {

namespace {
// The bumps: none within this of the lane's edges, growing to full height over the next stretch.
constexpr double kBumpsFrom = 30, kBumpsGrow = 60, kBumpHeight = 1.4;
}  // namespace

std::shared_ptr<Mesh> course_ground::make(std::string& error) const {
  if (!count_within(static_cast<int32_t>(beyond.size()), "beyond", error)) return nullptr;
  const double length = course_length(), slope = course_slope();
  const double rows_real = std::nearbyint(length / tile);
  if (!(tile > 0) || !(rows_real >= 1) || rows_real > kMaxCount) {
    error = "tile must make 1 to " + std::to_string(kMaxCount) + " rows of the segment's length";
    return nullptr;
  }
  const int rows = static_cast<int>(rows_real);
  // Across the slope: the far left bank, the lane, the far right bank; each column with how far
  // beyond the lane's edge it stands (0 within the lane).
  std::vector<std::pair<double, double>> cols;
  for (auto d = beyond.rbegin(); d != beyond.rend(); ++d) cols.push_back({course::kLaneMin - *d, *d});
  for (double x : {course::kLaneMin + inside, lane_centre(), course::kLaneMax - inside}) cols.push_back({x, 0});
  for (double d : beyond) cols.push_back({course::kLaneMax + d, d});
  if (!placements_within(int64_t{rows} * static_cast<int64_t>(cols.size()), "the ground's patches", error))
    return nullptr;

  // Each bump drawn where the tools drew it: a draw at every corner of the banks, kept the first
  // time its place comes (a dictionary's setdefault).
  ToolRandom rng(static_cast<uint64_t>(std::llabs(seed)));
  std::map<std::pair<size_t, int>, double> bumps;
  auto point = [&](size_t c, int z_row) {
    const auto [x, d] = cols[c];
    const double z = z_row * length / rows;
    double bump = 0;
    if (d >= kBumpsFrom) {
      const double drawn = rng.uniform(-1.0, 1.0);
      const double height = bumps.emplace(std::pair{c, z_row % rows}, drawn).first->second;
      bump = height * std::min(1.0, (d - kBumpsFrom) / kBumpsGrow) * kBumpHeight;
    }
    return Point{x, -slope * z + banks.height(d) + bump, z};
  };
  auto uv = [&](Point p) { return TexturePoint{p.x / tile, p.z / tile}; };

  MeshAssembly mesh(MeshAssembly::Sharing::All);
  const Point up{0, 1, 0};
  for (int zi = 0; zi < rows && !mesh.full(); ++zi)
    for (size_t c = 0; c + 1 < cols.size(); ++c) {
      const Point a = point(c, zi), b = point(c + 1, zi), cc = point(c + 1, zi + 1), dd = point(c, zi + 1);
      const double da = cols[c].second, db = cols[c + 1].second;
      const std::string& material = da == 0 && db == 0 ? trail : std::max(da, db) <= verge ? verge_material : grass;
      const size_t slot = mesh.slot(material);
      mesh.triangle(slot, a, dd, cc, &up, {uv(a), uv(dd), uv(cc)});
      mesh.triangle(slot, a, cc, b, &up, {uv(a), uv(cc), uv(b)});
    }
  return mesh.finish(error);
}

}  // namespace sw
