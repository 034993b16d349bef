// The scenery made at load: the forests, the trail's grass and pebbles, the far tree line, the
// course's ground.
#pragma once

namespace sw {

class Registry;

// Registers the mesh recipes of the scenery; the app calls it.
void register_scenery_types(Registry& registry);

}  // namespace sw
