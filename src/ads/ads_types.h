// Registration of the ads subsystem's component types.
#pragma once

namespace sw {

class Registry;

void register_ads_types(Registry& registry);

}  // namespace sw
