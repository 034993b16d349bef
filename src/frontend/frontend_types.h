// Registration of the front end's behaviours.
#pragma once

namespace sw {
class Registry;
void register_frontend_types(Registry& registry);
}  // namespace sw
