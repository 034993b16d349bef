/*
 * Forwards a source's play and stop calls to the audio service, and ties its sound to being
 * enabled and disabled.
 */
#include "platform/audio.h"

namespace sw {

void AudioSource::play_one_shot(const std::shared_ptr<AudioClip>& one_shot, float volume_scale) {
  audio().play(*this, one_shot, volume * volume_scale);
}

void AudioSource::play() { audio().play_own(*this); }

void AudioSource::stop() { audio().stop(*this); }

void AudioSource::on_enable() {
  if (play_on_awake && clip) play();
}

void AudioSource::on_disable() { stop(); }

}  // namespace sw
