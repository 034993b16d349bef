// The sound asset kind: Ogg Vorbis (what the game ships) or RIFF WAVE, told apart by their first
// bytes, read into one mono clip.
#pragma once

#include <string>
#include <string_view>

#include "platform/assets.h"

namespace sw {

class AssetCache;

// False with the reason when the bytes are no sound the game can play.
bool read_sound(std::string_view bytes, AudioClip& out, std::string& error);

void register_audio_assets(AssetCache& cache);

}  // namespace sw
