// The Audio service: the listener volume and the sources' voices, sent to an audio device.
#pragma once

#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/core/system.h"
#include "platform/audio.h"

namespace sw {

class Log;
class Registry;

class AudioSystem : public Audio, public EngineSystem {
 public:
  // Starts with the given device (the headless recorder unless a host plugs in a mixer).
  explicit AudioSystem(std::unique_ptr<AudioDevice> device, Log& log);

  float listener_volume() const override { return listener_volume_; }
  void set_listener_volume(float volume) override;
  void play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volume) override;
  void stop(const AudioSource& source) override;

  void frame_end() override { device_->update(); }

  AudioDevice& device() { return *device_; }
  // Replaces the device (the window host's mixer); the listener volume carries over.
  void set_device(std::unique_ptr<AudioDevice> device);

 private:
  std::unique_ptr<AudioDevice> device_;
  Log& log_;
  float listener_volume_ = 1;
  bool warned_no_clip_ = false;  // a missing clip is reported once
};

void register_audio_types(Registry& registry);

}  // namespace sw
