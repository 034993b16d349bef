// Mesh files (OBJ text) with arbitrary bytes: a reason, or a mesh whose triangles index its
// vertices and whose numbers are finite.
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/render/mesh_builder.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto mesh = sw::parse_obj_mesh(std::string(reinterpret_cast<const char*>(data), size), error);
  if (!mesh) {
    if (error.empty()) sw::fuzz::broken("a refused mesh gives no reason");
    return 0;
  }
  for (const auto& v : mesh->vertices) {
    const sw::Vec3& p = v.position;
    if (!std::isfinite(p.x + p.y + p.z)) sw::fuzz::broken("a vertex is not at a finite place");
  }
  for (const auto& sub : mesh->submeshes) {
    if (sub.size() % 3 != 0) sw::fuzz::broken("a submesh holds a partial triangle");
    for (uint32_t i : sub)
      if (i >= mesh->vertices.size()) sw::fuzz::broken("a triangle indexes a vertex the mesh lacks");
  }
  return 0;
}
