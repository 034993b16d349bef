/*
 * Stands in for a mixer by bookkeeping alone. Each play is added to a lasting record, and a clip
 * with a length also becomes a voice, whose position update moves on until it ends, is stopped or
 * is replaced.
 */
#include "engine/audio/headless_audio_device.h"

#include <cmath>

#include "platform/time.h"

namespace sw {

void HeadlessAudioDevice::play(const SoundRequest& r) {
  const std::string clip = r.clip ? r.clip->path() : std::string();
  played_.push_back({clock_.frame(), clock_.device_time(), clip, r.source_path, r.volume, master_, r.pitch, r.loop});
  // The request is already recorded by now; without a length there is no voice, and fmod below
  // would have nothing to divide by.
  if (!r.clip || r.clip->length() <= 0) return;
  if (r.own) std::erase_if(voices_, [&](const SoundingVoice& v) { return v.own && v.source == r.source; });
  voices_.push_back({r.source, clip, r.source_path, r.volume, r.pitch, r.loop, r.own, 0, r.clip->length()});
}

std::vector<PlayedSound> HeadlessAudioDevice::one_shots() const {
  std::vector<PlayedSound> out;
  for (const PlayedSound& p : played_)
    if (!p.loop) out.push_back(p);
  return out;
}

void HeadlessAudioDevice::stop(uint64_t source) {
  std::erase_if(voices_, [source](const SoundingVoice& v) { return v.source == source; });
}

void HeadlessAudioDevice::set_voice(uint64_t source, float volume, float pitch) {
  for (SoundingVoice& v : voices_)
    if (v.own && v.source == source) v.volume = volume, v.pitch = pitch;
}

void HeadlessAudioDevice::update(double seconds) {
  if (held_) return;
  for (SoundingVoice& v : voices_) {
    v.position += seconds * v.pitch;
    // Keeps the overshoot: in a clip of 2 seconds, position 2.3 becomes 0.3.
    if (v.loop) v.position = std::fmod(v.position, v.length);
  }
  std::erase_if(voices_, [](const SoundingVoice& v) { return !v.loop && v.position >= v.length; });
}

}  // namespace sw
