// The audio device of headless runs: plays nothing, records every sound it was asked to play and
// keeps its voices' places as a mixer would, so tests see what sounds and where it stands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace sw {

class Time;

struct PlayedSound {
  int64_t frame = 0;
  double time = 0;     // device seconds
  std::string clip;    // asset path
  std::string source;  // object path of the source
  float volume = 1;    // asked for, before the master volume
  float master = 1;    // the listener volume when it started
  float pitch = 1;
  bool loop = false;
  float effective() const { return volume * master; }
};

// A voice that sounds now.
struct SoundingVoice {
  uint64_t source = 0;
  std::string clip;  // asset path
  std::string path;  // object path of the source
  float volume = 1;  // now, before the master volume
  float pitch = 1;   // now
  bool loop = false;
  bool own = false;
  double position = 0;  // seconds into the clip
  double length = 0;    // of the clip, seconds
};

class HeadlessAudioDevice : public AudioDevice {
 public:
  explicit HeadlessAudioDevice(const Time& clock) : clock_(clock) {}
  void play(const SoundRequest& request) override;
  void stop(uint64_t source) override;
  void set_voice(uint64_t source, float volume, float pitch) override;
  void set_master_volume(float volume) override { master_ = volume; }
  void set_held(bool held) override { held_ = held; }
  // Moves every voice on by the seconds at its pitch; one that is not a loop ends with its clip.
  void update(double seconds) override;

  const std::vector<PlayedSound>& played() const { return played_; }
  // What was played once, the loops left out.
  std::vector<PlayedSound> one_shots() const;
  const std::vector<SoundingVoice>& voices() const { return voices_; }
  float master_volume() const { return master_; }
  bool held() const { return held_; }
  void clear() { played_.clear(); }

 private:
  const Time& clock_;
  float master_ = 1;
  bool held_ = false;
  std::vector<PlayedSound> played_;
  std::vector<SoundingVoice> voices_;
};

}  // namespace sw
