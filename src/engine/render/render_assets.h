// The asset kinds of what is drawn: textures (PNG), materials (JSON), meshes (OBJ, their packed
// form, built-in shapes and recipes) and fonts (TrueType).
#pragma once

namespace sw {

class AssetCache;
class Registry;

// `registry` holds the mesh recipe types, registered later by the game.
void register_render_assets(AssetCache& cache, const Registry& registry);

}  // namespace sw
