/*
 * Carries the sources' requests to the audio device with volume and pitch brought into range. A
 * one-shot is sent and forgotten, while a source's own voice is also kept in a list, which
 * frame_end compares with the source's present values to send on what changed. The device may be
 * swapped while running, so the listener volume and the hold are remembered here.
 */
#include "engine/audio/audio_system.h"

#include <cmath>
#include <cstdint>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/time.h"

namespace sw {

namespace {
// NaN and infinity become silence here, and normal speed in the function below.
float unit(float v) { return std::isfinite(v) ? clamp01(v) : 0.0f; }
float speed(float pitch) {
  return std::isfinite(pitch) ? clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch) : 1.0f;
}
uint64_t id_of(const AudioSource& s) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&s)); }
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioDevice> device, const Time& clock, Log& log)
    : device_(std::move(device)), clock_(clock), log_(log) {
  // Needed at the start because set_listener_volume skips a value equal to the stored one: setting
  // 1 first would never reach the device.
  device_->set_master_volume(listener_volume_);
}

void AudioSystem::set_listener_volume(float volume) {
  float v = unit(volume);
  if (v == listener_volume_) return;
  listener_volume_ = v;
  device_->set_master_volume(v);
}

bool AudioSystem::has_clip(const AudioSource& source, const std::shared_ptr<AudioClip>& clip) {
  if (clip) return true;
  if (!warned_no_clip_)
    log_.warning("An audio source on " + source.game_object().path() + " was asked to play no clip");
  warned_no_clip_ = true;
  return false;
}

void AudioSystem::play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volume) {
  if (!has_clip(source, clip)) return;
  device_->play({id_of(source), source.game_object().path(), clip, unit(volume)});
}

void AudioSystem::play_own(const AudioSource& source) {
  if (!has_clip(source, source.clip)) return;
  const uint64_t id = id_of(source);
  const float volume = unit(source.volume), pitch = speed(source.pitch);
  // The old entry goes first, so a source played again has one entry, not two.
  std::erase_if(own_, [id](const OwnVoice& v) { return v.id == id; });
  own_.push_back({Ref<AudioSource>(const_cast<AudioSource&>(source)), id, volume, pitch});
  device_->play({id, source.game_object().path(), source.clip, volume, pitch, source.loop, true});
  if (source.loop) log_.info("Sound loop " + source.clip->path() + " started on " + source.game_object().path());
}

void AudioSystem::stop(const AudioSource& source) {
  const uint64_t id = id_of(source);
  std::erase_if(own_, [id](const OwnVoice& v) { return v.id == id; });
  device_->stop(id);
}

void AudioSystem::frame_end() {
  for (OwnVoice& v : own_) {
    const AudioSource* s = v.source.get();
    if (!s) continue;
    const float volume = unit(s->volume), pitch = speed(s->pitch);
    // These are the clamped values, so a change beyond the limits, such as volume 1.5 to 2, sends
    // nothing.
    if (volume == v.volume && pitch == v.pitch) continue;
    v.volume = volume;
    v.pitch = pitch;
    device_->set_voice(v.id, volume, pitch);
  }
  // The hold goes out before update, so the device knows of it before it is told to move its
  // voices on.
  if (clock_.covered() != held_) device_->set_held(held_ = clock_.covered());
  device_->update(clock_.unscaled_delta());
}

void AudioSystem::set_device(std::unique_ptr<AudioDevice> device) {
  device_ = std::move(device);
  // A new device knows neither the volume nor the hold, and both are otherwise sent only on a
  // change.
  device_->set_master_volume(listener_volume_);
  device_->set_held(held_);
}

void register_audio_types(Registry& registry) { registry.add<AudioSource>(); }

}  // namespace sw
