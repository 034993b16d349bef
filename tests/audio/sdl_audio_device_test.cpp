#include "engine/audio/sdl_audio_device.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/log_service.h"

namespace sw {
namespace {

// A constant keeps its value through resampling, so the mix is a plain sum at any position in the
// clips.
std::shared_ptr<AudioClip> constant_clip(float value, int rate) {
  auto c = std::make_shared<AudioClip>();
  c->sample_rate = rate;
  c->samples.assign(static_cast<size_t>(rate) * 5, value);  // long enough to outlast the test
  return c;
}

TEST(SdlAudioDevice, MixesOneShotsOverEachOtherAndAppliesTheVolumeAtOnce) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // a device that plays into nothing
  ClockService clock;
  LogService log(&clock);
  auto device = SdlAudioDevice::open(log);
  if (!device) GTEST_SKIP() << "no audio driver";
  device->play({1, "A", constant_clip(0.25f, 22050), 1});
  device->play({2, "B", constant_clip(0.5f, 48000), 0.5f});  // two voices, each at its own rate
  // 64 floats for 32 frames: out[10] and out[11] are the two channels of frame 5. First mix: 0.25
  // * 1 + 0.5 * 0.5 = 0.5.
  float out[64];
  device->mix(out, 32);
  EXPECT_NEAR(out[10], 0.5f, 1e-4f);
  EXPECT_NEAR(out[11], 0.5f, 1e-4f);
  device->set_master_volume(0.5f);
  device->mix(out, 32);
  EXPECT_NEAR(out[10], 0.25f, 1e-4f);
  device->stop(1);
  device->mix(out, 32);
  EXPECT_NEAR(out[10], 0.125f, 1e-4f);
}

// A loop comes round to its start, its pitch resamples it, a new volume glides in over one
// buffer, and while held it neither sounds nor moves on.
TEST(SdlAudioDevice, LoopsComeRoundAtTheirPitchAndHoldStill) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ClockService clock;
  LogService log(&clock);
  auto device = SdlAudioDevice::open(log);
  if (!device) GTEST_SKIP() << "no audio driver";
  auto ramp = std::make_shared<AudioClip>();
  ramp->sample_rate = device->sample_rate();
  for (int i = 0; i < 8; ++i) ramp->samples.push_back(0.1f * static_cast<float>(i));
  device->play({1, "A", ramp, 1, 1, true, true});
  float out[64];
  device->mix(out, 16);  // twice round
  EXPECT_NEAR(out[2 * 9], 0.1f, 1e-5f);
  device->set_voice(1, 1, 2);  // every other sample
  device->mix(out, 4);
  EXPECT_NEAR(out[0], 0.0f, 1e-5f);
  EXPECT_NEAR(out[2], 0.2f, 1e-5f);
  device->set_held(true);
  device->mix(out, 4);
  EXPECT_EQ(out[2], 0.0f);
  device->set_held(false);
  device->set_voice(1, 0.5f, 2);
  device->mix(out, 4);
  EXPECT_NEAR(out[2], 0.2f * 0.75f, 1e-5f) << "from where it stood, the volume on its way down";
  EXPECT_NEAR(out[6], 0.6f * 0.5f, 1e-5f);
}

TEST(SdlAudioDevice, AlsaIsTriedOnlyWhereThereIsASoundCard) {
  const std::vector<std::string> sdl = {"pipewire", "pulseaudio", "alsa", "sndio", "disk", "dummy"};
  struct Case {
    std::vector<std::string> available;
    bool sound_card;
    std::string tried;
  };
  // The order is kept, and "disk" and "dummy" are dropped in every case; without a card "alsa" and
  // "sndio" go too.
  const Case cases[] = {
      {sdl, true, "pipewire,pulseaudio,alsa,sndio"},
      {sdl, false, "pipewire,pulseaudio"},
      {{"alsa", "dummy"}, false, ""},
      {{"wasapi", "directsound", "disk", "dummy"}, true, "wasapi,directsound"},
  };
  for (const Case& c : cases) EXPECT_EQ(audio_drivers_to_try(c.available, c.sound_card), c.tried) << c.tried;
}

// What a machine without a sound card writes while the device opens: nothing on stderr, one log line.
TEST(SdlAudioDevice, NoSoundCardMeansOneLogLineAndNothingOnStderr) {
  if (std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "this machine has a sound card";
  unsetenv("SDL_AUDIODRIVER");
  ClockService clock;
  LogService log(&clock);
  // Flushed before each swap of descriptor 2, so earlier text stays out of the temporary file and
  // the open's own text lands in it.
  std::fflush(stderr);
  int saved = dup(2);
  FILE* caught = std::tmpfile();
  ASSERT_TRUE(saved >= 0 && caught);
  dup2(fileno(caught), 2);
  auto device = SdlAudioDevice::open(log);
  std::fflush(stderr);
  dup2(saved, 2);
  close(saved);
  std::rewind(caught);
  std::string written;
  for (int ch; (ch = std::fgetc(caught)) != EOF;) written += static_cast<char>(ch);
  std::fclose(caught);
  EXPECT_EQ(written, "");
  if (device) GTEST_SKIP() << "a sound server answered";
  auto lines = log.messages();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& m) { return m.starts_with("No audio"); }),
            1);
  EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
}  // namespace sw
