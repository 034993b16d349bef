#include "app/game_types.h"

#include "platform/reflect.h"

namespace sw {

void register_game_types(Registry& registry) { (void)registry; }

}  // namespace sw
