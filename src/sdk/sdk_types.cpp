/*
 * Adds the fallback ads manager's component type to the given registry.
 */
#include "sdk/sdk_types.h"

#include "platform/fallback_ads.h"
#include "platform/reflect.h"

namespace sw {

void register_sdk_types(Registry& registry) { registry.add<FallbackAdsManager>(); }

}  // namespace sw
