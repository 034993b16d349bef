#include "app/game_types.h"

#include "ads/ads_types.h"
#include "frontend/frontend_types.h"
#include "frontend/menu_banda.h"
#include "frontend/menu_cam.h"
#include "frontend/utm_link.h"
#include "platform/reflect.h"
#include "ride/controller.h"
#include "ride/course_layout.h"
#include "ride/first_person_body_controller.h"
#include "sdk/sdk_types.h"
#include "world/bear_handle.h"
#include "world/clamp_angle.h"
#include "world/foxxx.h"
#include "world/luk_at.h"
#include "world/world_types.h"

namespace sw {

void register_game_types(Registry& registry) {
  register_sdk_types(registry);
  register_ads_types(registry);
  register_world_types(registry);
  register_frontend_types(registry);
  registry.add<controller>();
  registry.add<FirstPersonBodyController>();
  registry.add<course_layout>();
  registry.add_static("controller.level", &controller::level);
  registry.add<bear_handle>();
  registry.add<foxxx>();
  registry.add<luk_at>();
  registry.add<clamp_angle>();
  registry.add<menu_banda>();
  registry.add<menu_cam>();
  registry.add<UtmLink>();
}

}  // namespace sw
