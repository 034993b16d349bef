// RIFF WAVE sounds, 16-bit PCM or 32-bit float, mono or stereo (mixed down).
#pragma once

#include <string>
#include <string_view>

#include "engine/audio/sample_rate.h"
#include "platform/assets.h"

namespace sw {

// False with the reason when the bytes are no WAVE file of a supported format.
bool read_wav(std::string_view bytes, AudioClip& out, std::string& error);

}  // namespace sw
