// Sound: sources on scene objects play clips; one global listener volume scales everything.
// Sounds stand still with the game while a full-screen ad covers it.
#pragma once

#include <memory>

#include "platform/assets.h"
#include "platform/object.h"

namespace sw {

class AudioSource;

class Audio {
 public:
  virtual ~Audio() = default;
  // The global listener volume in [0, 1]; it applies at once to every sound, also to those
  // already playing.
  virtual float listener_volume() const = 0;
  virtual void set_listener_volume(float volume) = 0;

  // Used by AudioSource: starts a new voice of the clip for that source at the given volume.
  virtual void play(const AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volume) = 0;
  // Used by AudioSource: starts the source's own voice (its clip, volume, pitch and loop),
  // replacing the one it had.
  virtual void play_own(const AudioSource& source) = 0;
  // Used by AudioSource: silences every voice of the source.
  virtual void stop(const AudioSource& source) = 0;
};

class AudioSource : public Component {
 public:
  static constexpr const char* type_name = "AudioSource";
  static void describe(TypeBuilder<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("pitch", &AudioSource::pitch)
        .field("loop", &AudioSource::loop)
        .field("play_on_awake", &AudioSource::play_on_awake);
  }
  static constexpr float kMinPitch = 0.25f, kMaxPitch = 4;

  std::shared_ptr<AudioClip> clip;  // what play() plays
  float volume = 1;                 // source volume, [0, 1]; its own voice follows a change every frame
  float pitch = 1;                  // playback speed of its own voice, kMinPitch..kMaxPitch; followed too
  bool loop = false;                // play() repeats the clip until stop()
  bool play_on_awake = false;       // play() whenever the source becomes active

  // Plays the clip once at volume × volume_scale, overlapping whatever this source plays.
  void play_one_shot(const std::shared_ptr<AudioClip>& one_shot, float volume_scale = 1.0f);
  // Plays `clip` as the source's own voice from its start (over and over with `loop`), in place
  // of the one it played; one-shots go on.
  void play();
  // Silences every sound of this source.
  void stop();

  void on_enable() override;
  void on_disable() override;
};

}  // namespace sw
