// Registration of the SDK stand-ins' component types.
#pragma once

namespace sw {

class Registry;

void register_sdk_types(Registry& registry);

}  // namespace sw
