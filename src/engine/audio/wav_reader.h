// The sound asset kind: RIFF WAVE files, 16-bit PCM or 32-bit float, mono or stereo (mixed down).
#pragma once

#include <string>
#include <string_view>

#include "platform/assets.h"

namespace sw {

class AssetCache;

constexpr int kMinSampleRate = 4000, kMaxSampleRate = 192000;  // what an audio device can play

// False with the reason when the bytes are no WAVE file of a supported format.
bool read_wav(std::string_view bytes, AudioClip& out, std::string& error);

void register_audio_assets(AssetCache& cache);

}  // namespace sw
