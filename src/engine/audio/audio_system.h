// The Audio service: the listener volume and the sources' voices, sent to an audio device. The
// sources' own voices follow their volume and pitch every frame; every voice stands still while
// the game does (a full-screen ad covers it).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/core/system.h"
#include "platform/audio.h"

namespace sw {

class Log;
class Registry;
class Time;

class AudioSystem : public Audio, public EngineSystem {
 public:
  // Starts with the given device (the headless recorder unless a host plugs in a mixer).
  AudioSystem(std::unique_ptr<AudioDevice> device, const Time& clock, Log& log);

  float listener_volume() const override { return listener_volume_; }
  void set_listener_volume(float volume) override;
  void play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volume) override;
  void play_own(const AudioSource& source) override;
  void stop(const AudioSource& source) override;

  // The own voices' volume and pitch, the hold, and the device's frame.
  void frame_end() override;

  AudioDevice& device() { return *device_; }
  // Replaces the device (the window host's mixer); the listener volume carries over.
  void set_device(std::unique_ptr<AudioDevice> device);

 private:
  struct OwnVoice {
    Ref<AudioSource> source;
    uint64_t id;
    float volume, pitch;  // as last sent to the device
  };
  bool has_clip(const AudioSource& source, const std::shared_ptr<AudioClip>& clip);

  std::unique_ptr<AudioDevice> device_;
  const Time& clock_;  // the engine's, like the log
  Log& log_;
  float listener_volume_ = 1;
  bool held_ = false;            // as last sent to the device
  bool warned_no_clip_ = false;  // a missing clip is reported once
  std::vector<OwnVoice> own_;    // the sources whose own voice plays
};

void register_audio_types(Registry& registry);

}  // namespace sw
