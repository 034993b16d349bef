// Binary meshes (.mesh): what tools/pack_meshes.py writes beside each OBJ, the vertices and
// index lists exactly as the OBJ reader makes them, read with a copy instead of parsed. The
// layout is described in that tool.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/assets.h"

namespace sw {

// Null, with the reason, for a file that is not one or is damaged (its size does not match its
// counts, an index is out of range, a number is not finite).
std::shared_ptr<Mesh> read_binary_mesh(std::string_view data, std::string& error);

}  // namespace sw
