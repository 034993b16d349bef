/*
 * Plays sounds through an SDL audio device. open() picks the drivers, opens the device and starts
 * it, after which SDL calls mix() from its audio thread for each buffer. play(), set_voice() and
 * stop() change the voice list under the mutex that mix() also takes for its pass, while the
 * listener volume and the hold flag are atomics read outside it. A voice marked own replaces the
 * earlier own voice of its source and can be adjusted while it plays; other voices keep the volume
 * and pitch they began with.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "platform/log.h"

namespace sw {

namespace {

constexpr size_t kMaxVoices = 64;  // the oldest voice gives way beyond this

bool has_sound_card() {
#ifdef __linux__
  // With an error code passed in, exists() answers false on a failed lookup instead of throwing.
  std::error_code ec;
  return std::filesystem::exists("/dev/snd", ec);
#else
  return true;
#endif
}

// Chooses SDL's drivers, unless the player has (SDL_AUDIODRIVER). False when none is left.
bool choose_drivers(bool sound_card) {
  if (SDL_getenv("SDL_AUDIODRIVER")) return true;
  std::vector<std::string> available;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) available.emplace_back(SDL_GetAudioDriver(i));
  std::string drivers = audio_drivers_to_try(available, sound_card);
  if (drivers.empty()) return false;
  // This has to come before SDL_InitSubSystem, which reads the hint when it picks a driver.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, drivers.c_str());
  return true;
}

}  // namespace

// Without a sound card, {"pulseaudio", "alsa", "dummy"} gives "pulseaudio"; with one,
// "pulseaudio,alsa".
std::string audio_drivers_to_try(const std::vector<std::string>& available, bool sound_card) {
  std::string list;
  for (const std::string& name : available) {
    if (name == "dummy" || name == "disk") continue;  // they play into nothing
    if (!sound_card && (name == "alsa" || name == "sndio")) continue;
    list += (list.empty() ? "" : ",") + name;
  }
  return list;
}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Log& log) {
  const bool sound_card = has_sound_card();
  if (!choose_drivers(sound_card) || SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // Which server was tried last says little; the missing card says it all.
    log.info(sound_card ? std::string("No audio device, sound is off: ") + SDL_GetError()
                        : "No audio device, sound is off: no sound card, and no sound server answered");
    return nullptr;
  }
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice());
  SDL_AudioSpec want{}, have{};
  want.freq = 48000;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // The callback gets a bare pointer, which holds because the object stays put on the heap and its
  // destructor closes the device first.
  want.userdata = d.get();
  want.callback = [](void* self, Uint8* stream, int bytes) {
    static_cast<SdlAudioDevice*>(self)->mix(reinterpret_cast<float*>(stream),
                                            bytes / static_cast<int>(sizeof(float) * 2));
  };
  // Only the rate may differ from what was asked. SDL converts the rest, so the callback can count
  // on stereo floats.
  d->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (d->device_ == 0) {
    log.info(std::string("No audio device, sound is off: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  d->rate_ = have.freq;
  // A device opens paused, so rate_ is settled before the first callback reads it.
  SDL_PauseAudioDevice(d->device_, 0);
  return d;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Zero means open() failed and has already shut the subsystem down.
  if (device_) {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

void SdlAudioDevice::play(const SoundRequest& r) {
  // mix_voice() relies on this: an empty clip has no sample to read and no length to wrap around.
  if (!r.clip || r.clip->samples.empty() || r.clip->sample_rate <= 0) return;
  std::lock_guard lock(mutex_);
  if (r.own) std::erase_if(voices_, [&](const Voice& v) { return v.own && v.source == r.source; });
  // Voices are appended and erasing keeps their order, so the front one is the oldest, loop or
  // not.
  if (voices_.size() >= kMaxVoices) voices_.erase(voices_.begin());
  voices_.push_back({r.source, r.clip, r.volume, r.pitch, r.loop, r.own});
}

void SdlAudioDevice::set_voice(uint64_t source, float volume, float pitch) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.own && v.source == source) v.volume = volume, v.pitch = pitch;
}

void SdlAudioDevice::stop(uint64_t source) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [source](const Voice& v) { return v.source == source; });
}

bool SdlAudioDevice::mix_voice(Voice& v, float* out, int frames, float master) {
  const auto& s = v.clip->samples;
  const double size = static_cast<double>(s.size());
  // The clip's own rate and the pitch, resampled by linear interpolation between its samples.
  const double step = static_cast<double>(v.clip->sample_rate) / rate_ * v.pitch;
  // A change of the voice's volume glides over the buffer, so a loop that follows the game every
  // frame does not click; the listener volume applies at once.
  const float target = v.volume;
  const float from = v.gain < 0 ? target : v.gain;
  v.gain = target;
  for (int f = 0; f < frames; ++f) {
    if (v.position >= size) {
      if (!v.loop) return false;
      // Keeps the fraction past the end, so a loop holds its timing: 100.5 in a clip of 100
      // samples becomes 0.5.
      v.position = std::fmod(v.position, size);
    }
    size_t i = static_cast<size_t>(v.position);
    float t = static_cast<float>(v.position - static_cast<double>(i));
    // A loop's last sample leads into its first.
    float a = s[i], b = i + 1 < s.size() ? s[i + 1] : v.loop ? s[0] : 0.0f;
    // From 0.2 to 1.0 over four frames the gain is 0.4, 0.6, 0.8, 1.0; the last frame lands on the
    // target, where the next buffer starts.
    const float gain = from + (target - from) * static_cast<float>(f + 1) / static_cast<float>(frames);
    float value = (a + (b - a) * t) * gain * master;
    out[2 * f] += value;
    out[2 * f + 1] += value;
    // A 24000 Hz clip at pitch 1 on a 48000 Hz device moves on by 0.5.
    v.position += step;
  }
  return v.loop || v.position < size;
}

void SdlAudioDevice::mix(float* out, int frames) {
  // Voices add to the buffer, so it must start at zero.
  std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
  if (held_.load() || frames <= 0) return;
  const float master = master_.load();
  std::lock_guard lock(mutex_);
  // The predicate does the mixing too, once for each voice.
  std::erase_if(voices_, [&](Voice& v) { return !mix_voice(v, out, frames, master); });
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace sw
