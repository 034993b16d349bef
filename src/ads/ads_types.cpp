/*
 * Adds both ads components to the registry, and the static service reference under its own
 * qualified name.
 */
#include "ads/ads_types.h"

#include "ads/ads_controller.h"
#include "ads/custom_events.h"
#include "platform/reflect.h"

namespace sw {

void register_ads_types(Registry& registry) {
  registry.add<AdsController>();
  registry.add<CustomEvents>();
  registry.add_static("AdsController._instance", &AdsController::_instance);
}

}  // namespace sw
