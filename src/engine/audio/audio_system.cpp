/*
 * Stands between the sources and the current audio device: it cleans volumes, names each source by
 * an id and forwards requests. The listener volume is kept here and pushed to the device, never
 * multiplied into a request.
 */
#include "engine/audio/audio_system.h"

#include <cmath>
#include <cstdint>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace sw {

namespace {
// NaN and infinities become silence, so no such value reaches a device.
float unit(float v) { return std::isfinite(v) ? clamp01(v) : 0.0f; }
// The address serves as the id, so play and stop agree for as long as the source stays in place.
uint64_t id_of(const AudioSource& s) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&s)); }
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, Log& log) : device_(std::move(device)), log_(log) {
  device_->set_master_volume(listener_volume_);
}

void AudioSystem::set_listener_volume(float volume) {
  float v = unit(volume);
  if (v == listener_volume_) return;
  listener_volume_ = v;
  device_->set_master_volume(v);
}

void AudioSystem::play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volume) {
  if (!clip) {
    if (!warned_no_clip_)
      log_.warning("An audio source on " + source.game_object().path() + " was asked to play no clip");
    warned_no_clip_ = true;
    return;
  }
  device_->play({id_of(source), source.game_object().path(), clip, unit(volume)});
}

void AudioSystem::stop(const AudioSource& source) { device_->stop(id_of(source)); }

void AudioSystem::set_device(std::unique_ptr<AudioDevice> device) {
  device_ = std::move(device);
  device_->set_master_volume(listener_volume_);
}

void register_audio_types(Registry& registry) { registry.add<AudioSource>(); }

}  // namespace sw
