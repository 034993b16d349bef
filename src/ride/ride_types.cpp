/*
 * Registers the ride's three component types, plus the controller's static level under a string
 * name, as it belongs to no instance.
 */
#include "ride/ride_types.h"

#include "platform/reflect.h"
#include "ride/controller.h"
#include "ride/course_layout.h"
#include "ride/first_person_body_controller.h"

namespace sw {

void register_ride_types(Registry& registry) {
  registry.add<controller>();
  registry.add<FirstPersonBodyController>();
  registry.add<course_layout>();
  registry.add_static("controller.level", &controller::level);
}

}  // namespace sw
