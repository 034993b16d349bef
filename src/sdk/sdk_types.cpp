/*
 * Adds the second network's manager and the sandbox's per-frame driver to the registry.
 */
#include "sdk/sdk_types.h"

#include "platform/fallback_ads.h"
#include "platform/reflect.h"
#include "sdk/sandbox_driver.h"

namespace sw {

void register_sdk_types(Registry& registry) {
  registry.add<FallbackAdsManager>();
  registry.add<AdsSandboxDriver>();
}

}  // namespace sw
