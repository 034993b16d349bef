// Registration of the ride's component types and statics with the engine.
#pragma once

namespace sw {
class Registry;
void register_ride_types(Registry& registry);
}  // namespace sw
