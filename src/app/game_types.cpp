#include "app/game_types.h"

#include "ads/ads_types.h"
#include "frontend/frontend_types.h"
#include "ride/ride_types.h"
#include "scenery/scenery_types.h"
#include "sdk/sdk_types.h"
#include "world/world_types.h"

namespace sw {

// Each part registers its own; a new component goes into its part's list.
void register_game_types(Registry& registry) {
  register_sdk_types(registry);
  register_ads_types(registry);
  register_world_types(registry);
  register_frontend_types(registry);
  register_ride_types(registry);
  register_scenery_types(registry);
}

}  // namespace sw
