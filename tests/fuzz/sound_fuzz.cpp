// Sound files with arbitrary bytes: a reason, or a clip at a playable rate whose samples are
// finite and within full scale.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/wav_reader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sw::AudioClip clip;
  std::string error;
  if (!sw::read_wav(std::string_view(reinterpret_cast<const char*>(data), size), clip, error)) {
    if (error.empty()) sw::fuzz::broken("a refused sound gives no reason");
    return 0;
  }
  if (clip.sample_rate < sw::kMinSampleRate || clip.sample_rate > sw::kMaxSampleRate)
    sw::fuzz::broken("a sound at a rate no device plays was read");
  for (float s : clip.samples)
    if (!std::isfinite(s) || std::fabs(s) > 1.0f) sw::fuzz::broken("a sample is beyond full scale");
  return 0;
}
