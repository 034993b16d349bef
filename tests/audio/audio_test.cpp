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
  clip->set_path("sounds/click.ogg");
  source.play_one_shot(clip);
  source.play_one_shot(clip, 0.5f);
  t.engine().audio().set_listener_volume(0);
  source.play_one_shot(clip);
  t.engine().audio().set_listener_volume(7);  // clamped
  source.play_one_shot(nullptr);              // nothing to play: warned once, ignored
  ASSERT_EQ(device.played().size(), 3u);
  EXPECT_EQ(device.played()[0].source, "Player");
  EXPECT_EQ(device.played()[0].clip, "sounds/click.ogg");
  EXPECT_FLOAT_EQ(device.played()[0].effective(), 0.5f);
  EXPECT_FLOAT_EQ(device.played()[1].effective(), 0.25f);
  EXPECT_FLOAT_EQ(device.played()[2].effective(), 0.0f);
  EXPECT_FLOAT_EQ(t.engine().audio().listener_volume(), 1.0f);
  EXPECT_FLOAT_EQ(device.master_volume(), 1.0f);
}

// A source's own voice: a loop, named on the log as it starts, that follows the source's volume
// and pitch from frame to frame and moves on at its pitch, round and round, until it is stopped.
TEST(Audio, ALoopFollowsItsSourcesVolumeAndPitch) {
  test::TestEngine t;
  auto& device = dynamic_cast<HeadlessAudioDevice&>(t.engine().audio().device());
  auto& source = t.object("Wind").add_component<AudioSource>();
  source.clip = std::make_shared<AudioClip>();
  source.clip->set_path("sounds/loop.ogg");
  source.clip->sample_rate = 1000;
  source.clip->samples.assign(1000, 0.5f);  // 1 s
  source.loop = true;
  source.volume = 0.2f;
  source.play();
  source.play();  // from the start again, still one voice
  EXPECT_TRUE(t.logged("Sound loop sounds/loop.ogg started on Wind"));
  ASSERT_EQ(device.voices().size(), 1u);
  struct Step {
    float volume, pitch;  // set before the frames
    int frames;
    double position;  // where the loop stands after them
  };
  const Step steps[] = {{0.2f, 1, 30, 0.5}, {0.7f, 2, 30, 0.5}, {0.1f, 9, 15, 0.5}, {1, 0.5f, 30, 0.75}};
  for (const Step& s : steps) {
    source.volume = s.volume;
    source.pitch = s.pitch;
    t.frames(s.frames);
    SCOPED_TRACE(testing::Message() << "pitch " << s.pitch);
    ASSERT_EQ(device.voices().size(), 1u);
    EXPECT_FLOAT_EQ(device.voices()[0].volume, s.volume);
    EXPECT_FLOAT_EQ(device.voices()[0].pitch, std::min(s.pitch, AudioSource::kMaxPitch));
    EXPECT_NEAR(device.voices()[0].position, s.position, 1e-6);
  }
  source.stop();
  EXPECT_TRUE(device.voices().empty());
  EXPECT_EQ(device.one_shots().size(), 0u);
}

}  // namespace
}  // namespace sw
