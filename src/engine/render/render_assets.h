// The asset kinds of what is drawn: textures (PNG), materials (JSON), meshes (OBJ and built-in
// shapes) and fonts (TrueType).
#pragma once

namespace sw {

class AssetCache;

void register_render_assets(AssetCache& cache);

}  // namespace sw
