// Registration of the game's component types and statics with the engine.
#pragma once

namespace sw {
class Registry;
void register_game_types(Registry& registry);
}  // namespace sw
