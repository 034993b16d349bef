// Ogg Vorbis sounds, mono or stereo (mixed down), decoded by stb_vorbis. The Ogg pages (their
// checksums too) and the identification and comment headers are checked before the decoder sees
// the file, and the decoder works in memory of a bounded size.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/audio/sample_rate.h"
#include "platform/assets.h"

namespace sw {

constexpr size_t kMaxSoundSamples = size_t{1} << 24;  // some six minutes at 44.1 kHz

// False with the reason when the bytes are no Ogg Vorbis stream the game can play.
bool read_vorbis(std::string_view bytes, AudioClip& out, std::string& error);

}  // namespace sw
