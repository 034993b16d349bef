/*
 * Adds the ride's component types to the given registry, and controller's level by itself under a
 * full name, since a static belongs to no single component.
 */
#include "ride/ride_types.h"

#include "platform/reflect.h"
#include "ride/controller.h"
#include "ride/course_layout.h"
#include "ride/daily_entry.h"
#include "ride/first_person_body_controller.h"
#include "ride/ghost_rider.h"
#include "ride/ride_offer.h"

namespace sw {

void register_ride_types(Registry& registry) {
  registry.add<controller>();
  registry.add<FirstPersonBodyController>();
  registry.add<course_layout>();
  registry.add<ghost_rider>();
  registry.add<daily_entry>();
  registry.add<ride_offer>();
  registry.add_static("controller.level", &controller::level);
}

}  // namespace sw
