/*
 * Adds the world's behaviours to the given registry, one call for each type. Each class carries
 * its own static type_name and describe, so this list holds nothing but the types themselves.
 */
#include "world/world_types.h"

#include "platform/reflect.h"
#include "world/audio_controller.h"
#include "world/bear_handle.h"
#include "world/clamp_angle.h"
#include "world/foxxx.h"
#include "world/fps_count.h"
#include "world/fps_mose_look.h"
#include "world/luk_at.h"
#include "world/raftar_ki_awaz.h"
#include "world/touch_rotation.h"

namespace sw {

void register_world_types(Registry& registry) {
  registry.add<FPSMoseLook>();
  registry.add<TouchRotation>();
  registry.add<audio_controller>();
  registry.add<fps_count>();
  registry.add<bear_handle>();
  registry.add<foxxx>();
  registry.add<luk_at>();
  registry.add<clamp_angle>();
  registry.add<raftar_ki_awaz>();
}

}  // namespace sw
