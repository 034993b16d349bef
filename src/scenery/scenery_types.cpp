/*
 * Adds the five scenery recipe classes to the registry in one call. A recipe class must be
 * complete here, hence the include for each.
 */
#include "scenery/scenery_types.h"

#include "platform/reflect.h"
#include "scenery/course_ground.h"
#include "scenery/far_tree_line.h"
#include "scenery/forest_stretch.h"
#include "scenery/menu_forest.h"
#include "scenery/trail_detail.h"

namespace sw {

void register_scenery_types(Registry& registry) {
  registry.add_recipe<forest_stretch>();
  registry.add_recipe<far_tree_line>();
  registry.add_recipe<trail_detail>();
  registry.add_recipe<menu_forest>();
  registry.add_recipe<course_ground>();
}

}  // namespace sw
