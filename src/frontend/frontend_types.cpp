/*
 * Adds the menu, its rider, its camera and the promotion tile to the registry; further front-end
 * behaviours are registered here.
 */
#include "frontend/frontend_types.h"

#include "frontend/menu.h"
#include "frontend/menu_banda.h"
#include "frontend/menu_cam.h"
#include "frontend/utm_link.h"
#include "platform/reflect.h"

namespace sw {

void register_frontend_types(Registry& registry) {
  registry.add<menu>();
  registry.add<menu_banda>();
  registry.add<menu_cam>();
  registry.add<UtmLink>();
}

}  // namespace sw
