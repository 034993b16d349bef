#include "engine/audio/sdl_audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/clock.h"
#include "engine/core/log_service.h"

namespace sw {
namespace {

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

}  // namespace
}  // namespace sw
