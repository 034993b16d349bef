// The audio device of headless runs: plays nothing, records every sound it was asked to play.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace sw {

class Time;

struct PlayedSound {
  int64_t frame = 0;
  double time = 0;     // unscaled seconds
  std::string clip;    // asset path
  std::string source;  // object path of the source
  float volume = 1;    // asked for, before the master volume
  float master = 1;    // the listener volume when it started
  float effective() const { return volume * master; }
};

class HeadlessAudioDevice : public AudioDevice {
 public:
  explicit HeadlessAudioDevice(const Time& clock) : clock_(clock) {}
  void play(const SoundRequest& request) override;
  void stop(uint64_t) override {}  // nothing sounds, so nothing to silence
  void set_master_volume(float volume) override { master_ = volume; }

  const std::vector<PlayedSound>& played() const { return played_; }
  float master_volume() const { return master_; }
  void clear() { played_.clear(); }

 private:
  const Time& clock_;
  float master_ = 1;
  std::vector<PlayedSound> played_;
};

}  // namespace sw
