// Built-in meshes ("builtin:cube", ...) and a Wavefront OBJ reader.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/assets.h"

namespace sw {

// cube, plane (10 x 10 on y = 0), quad (1 x 1 facing -z), sphere, cylinder, cone, capsule; each
// about one unit across, centred on the origin.
std::shared_ptr<Mesh> build_builtin_mesh(std::string_view name);
std::shared_ptr<Mesh> parse_obj_mesh(const std::string& text, std::string& error);

}  // namespace sw
