// Registration of the world actors and camera behaviours.
#pragma once

namespace sw {
class Registry;
void register_world_types(Registry& registry);
}  // namespace sw
