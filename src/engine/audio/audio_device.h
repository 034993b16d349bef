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
  float volume = 1;  // source volume × one-shot scale, before the master volume
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  // Starts a new voice that plays the clip once; voices overlap and mix.
  virtual void play(const SoundRequest& request) = 0;
  // Silences every voice of the source.
  virtual void stop(uint64_t source) = 0;
  // The listener volume, applied to every voice, also those already playing.
  virtual void set_master_volume(float volume) = 0;
  // Once per frame, after the frame's work.
  virtual void update() {}
};

}  // namespace sw
