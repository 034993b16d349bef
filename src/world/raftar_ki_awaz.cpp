#include "world/raftar_ki_awaz.h"

#include <cmath>

namespace sw {

void raftar_ki_awaz::start() {
  if (!asource) asource = game_object().get_component<AudioSource>();
  update();
}

void raftar_ki_awaz::update() {
  AudioSource* source = asource.get();
  if (!source) return;
  const float speed = rb ? rb->velocity().length() : 0.0f;
  const float s = tez_raftar > 0 && std::isfinite(speed) ? clamp01(speed / tez_raftar) : 0.0f;
  // The wind's loudness grows faster than the speed: a slow roll is barely heard.
  source->volume = tez_awaz * s * s;
  source->pitch = lerp(kam_pitch, tez_pitch, s);
}

}  // namespace sw
