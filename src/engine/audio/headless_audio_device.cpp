/*
 * Records each request with the frame, time and listener volume at that moment; later volume
 * changes leave earlier entries alone.
 */
#include "engine/audio/headless_audio_device.h"

#include "platform/time.h"

namespace sw {

void HeadlessAudioDevice::play(const SoundRequest& request) {
  played_.push_back({clock_.frame(), clock_.unscaled_time(), request.clip ? request.clip->path() : std::string(),
                     request.source_path, request.volume, master_});
}

}  // namespace sw
