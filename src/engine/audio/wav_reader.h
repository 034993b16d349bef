// The sound asset kind: RIFF WAVE files.
#pragma once

namespace sw {

class AssetCache;

void register_audio_assets(AssetCache& cache);

}  // namespace sw
