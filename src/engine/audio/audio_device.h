// What the engine needs from a sound output: the SDL mixer and the headless recorder implement it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets.h"

namespace sw {

struct SoundRequest {
  uint64_t source = 0;      // id of the playing source, for stop()
  std::string source_path;  // its object's path
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;   // source volume × one-shot scale, before the master volume
  float pitch = 1;    // playback speed: the clip resampled by it
  bool loop = false;  // over and over until stopped
  bool own = false;   // the source's own voice: it replaces the one before, and set_voice moves it
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts a new voice that plays the clip; voices overlap and mix.
  virtual void play(const SoundRequest& request) = 0;
  // Silences every voice of the source.
  virtual void stop(uint64_t source) = 0;
  // The volume and pitch of the source's own voice from now on.
  virtual void set_voice(uint64_t source, float volume, float pitch) = 0;
  // The listener volume, applied to every voice, also those already playing.
  virtual void set_master_volume(float volume) = 0;
  // While held nothing sounds and no voice moves on; each goes on from where it stood.
  virtual void set_held(bool held) = 0;
  // Once per frame, after the frame's work, with the real seconds the game ran in it (0 while it
  // stood still).
  virtual void update(double /*seconds*/) {}
};

}  // namespace sw
