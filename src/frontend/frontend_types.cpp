#include "frontend/frontend_types.h"

#include "frontend/menu.h"
#include "platform/reflect.h"

namespace sw {

void register_frontend_types(Registry& registry) { registry.add<menu>(); }

}  // namespace sw
