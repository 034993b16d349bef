// Packed mesh files with arbitrary content: a damaged one is refused with a reason, never read
// past its end; one that is read has only finite numbers, indices in range and its bounds.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/mesh_binary.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace sw;
  std::string error;
  auto mesh = read_binary_mesh(std::string_view(reinterpret_cast<const char*>(data), size), error);
  if (!mesh) {
    if (error.empty()) fuzz::broken("a refused mesh file gives no reason");
    return 0;
  }
  if (mesh->vertices.empty()) fuzz::broken("a mesh was read without vertices");
  for (const MeshVertex& v : mesh->vertices)
    for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y})
      if (!std::isfinite(f)) fuzz::broken("a mesh was read with a number that is not finite");
  for (const auto& sub : mesh->submeshes)
    for (uint32_t i : sub)
      if (i >= mesh->vertices.size()) fuzz::broken("a mesh was read with an index out of range");
  for (const MeshVertex& v : mesh->vertices) {
    const Vec3 p = v.position, lo = mesh->bounds_min, hi = mesh->bounds_max;
    if (p.x < lo.x || p.y < lo.y || p.z < lo.z || p.x > hi.x || p.y > hi.y || p.z > hi.z)
      fuzz::broken("a mesh's bounds do not hold its vertices");
  }
  return 0;
}
