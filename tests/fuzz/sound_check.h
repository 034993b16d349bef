// What every sound reader promises of any bytes: a reason, or a clip at a playable rate whose
// samples are finite and within full scale.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/sample_rate.h"
#include "fuzz_support.h"
#include "platform/assets.h"

namespace sw::fuzz {

template <class Reader>
void check_sound(Reader read, const uint8_t* data, size_t size) {
  AudioClip clip;
  std::string error;
  if (!read(std::string_view(reinterpret_cast<const char*>(data), size), clip, error)) {
    if (error.empty()) broken("a refused sound gives no reason");
    return;
  }
  if (clip.sample_rate < kMinSampleRate || clip.sample_rate > kMaxSampleRate)
    broken("a sound at a rate no device plays was read");
  for (float s : clip.samples)
    if (!std::isfinite(s) || std::fabs(s) > 1.0f) broken("a sample is beyond full scale");
}

}  // namespace sw::fuzz
