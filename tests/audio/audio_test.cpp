/*
 * Plays a clip through the headless device, which keeps a record of each play, and checks that the
 * recorded volume is source volume times one-shot volume times listener volume.
 */
#include "platform/audio.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/headless_audio_device.h"
#include "support/test_engine.h"

namespace sw {
namespace {

TEST(Audio, OneShotsOverlapAndRecordTheirEffectiveVolume) {
  test::TestEngine t;
  auto& device = dynamic_cast<HeadlessAudioDevice&>(t.engine().audio().device());
  auto& source = t.object("Player").add_component<AudioSource>();
  source.volume = 0.5f;
  auto clip = std::make_shared<AudioClip>();
  clip->set_path("sounds/click.wav");
  source.play_one_shot(clip);
  source.play_one_shot(clip, 0.5f);
  // The two plays already recorded keep 0.5 and 0.5 * 0.5 = 0.25, since the listener volume counts
  // at the moment of the call. Only the third play becomes 0.
  t.engine().audio().set_listener_volume(0);
  source.play_one_shot(clip);
  t.engine().audio().set_listener_volume(7);  // clamped
  source.play_one_shot(nullptr);              // nothing to play: warned once, ignored
  ASSERT_EQ(device.played().size(), 3u);
  EXPECT_EQ(device.played()[0].source, "Player");
  EXPECT_EQ(device.played()[0].clip, "sounds/click.wav");
  EXPECT_FLOAT_EQ(device.played()[0].effective(), 0.5f);
  EXPECT_FLOAT_EQ(device.played()[1].effective(), 0.25f);
  EXPECT_FLOAT_EQ(device.played()[2].effective(), 0.0f);
  EXPECT_FLOAT_EQ(t.engine().audio().listener_volume(), 1.0f);
  EXPECT_FLOAT_EQ(device.master_volume(), 1.0f);
}

}  // namespace
}  // namespace sw
