// Mesh files (OBJ text) with arbitrary bytes: a reason, or a mesh whose triangles index its
// vertices and whose numbers are finite.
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
  sw::fuzz::check_mesh(*mesh);
  return 0;
}
