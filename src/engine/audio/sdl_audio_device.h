// The window host's sound output: voices (one-shots and loops, each resampled by its pitch) mixed
// over each other on an SDL audio device, the listener volume applied to every voice at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"

namespace sw {

class Log;

// The audio drivers to let SDL try, in its order, as its SDL_AUDIODRIVER list: the real outputs,
// and ALSA (with sndio, which goes through it) only where there is a sound card: without one,
// ALSA's library writes its complaints to stderr. Empty when none is left.
std::string audio_drivers_to_try(const std::vector<std::string>& available, bool sound_card);

class SdlAudioDevice : public AudioDevice {
 public:
  // Null (and a log line) when the machine has no audio device: the game plays on silently.
  static std::unique_ptr<SdlAudioDevice> open(Log& log);
  ~SdlAudioDevice() override;

  void play(const SoundRequest& request) override;
  void stop(uint64_t source) override;
  void set_voice(uint64_t source, float volume, float pitch) override;
  void set_master_volume(float volume) override { master_.store(volume); }
  void set_held(bool held) override { held_.store(held); }

  // Mixes `frames` stereo frames into `out` (interleaved floats); the device's callback.
  void mix(float* out, int frames);
  int sample_rate() const { return rate_; }

 private:
  SdlAudioDevice() = default;
  struct Voice {
    uint64_t source;
    std::shared_ptr<const AudioClip> clip;
    float volume;  // wanted; the gain moves to it over one buffer, so a change never clicks
    float pitch;
    bool loop, own;
    double position = 0;  // in clip samples
    float gain = -1;      // volume as last mixed; negative before the first buffer
  };
  // Mixes one voice into the buffer; false once it has ended.
  bool mix_voice(Voice& v, float* out, int frames, float master);
  uint32_t device_ = 0;  // SDL_AudioDeviceID
  int rate_ = 48000;
  std::atomic<float> master_{1};
  std::atomic<bool> held_{false};  // silence, every voice standing still
  std::mutex mutex_;               // voices_, shared with the audio thread
  std::vector<Voice> voices_;
};

}  // namespace sw
