#include <gtest/gtest.h>

#include "engine/gui/gui_system.h"
#include "platform/audio.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/time.h"
#include "support/test_engine.h"
#include "world/audio_controller.h"
#include "world/fps_count.h"
#include "world/raftar_ki_awaz.h"

namespace sw {
namespace {

TEST(audio_controller, VolumeFollowsTimeScaleAndPreference) {
  struct Case {
    int sound;  // -1: not stored
    float time_scale, volume;
  };
  const Case cases[] = {{-1, 1, 1}, {0, 1, 1}, {1, 1, 0}, {3, 1, 0}, {0, 0.5f, 1}, {0, 0, 0}, {1, 0.5f, 0}, {-1, 0, 0}};
  for (const auto& c : cases) {
    test::TestEngine t;
    if (c.sound >= 0) t.engine().services().prefs->set_int("sound", c.sound);
    t.object("Sound").add_component<audio_controller>();
    t.engine().services().audio->set_listener_volume(c.volume == 0 ? 1.0f : 0.0f);  // the opposite first
    t.engine().services().time->set_time_scale(c.time_scale);
    t.frames(1);
    EXPECT_FLOAT_EQ(t.engine().services().audio->listener_volume(), c.volume)
        << "sound " << c.sound << ", time scale " << c.time_scale;
  }
}

std::string shown(test::TestEngine& t) {
  const auto& items = t.engine().gui().draw_list().items;
  return items.empty() ? "<none>" : items.back().text;
}

TEST(fps_count, ShowsTheRateEveryHalfSecondAlsoWhileTimeStandsStill) {
  test::TestEngine t;
  auto& fps = t.object("Fps").add_component<fps_count>();
  t.frames(29);
  EXPECT_EQ(shown(t), "0.00");
  EXPECT_EQ(t.engine().gui().draw_list().items.back().rect, (Rect{0, 0, 100, 30}));
  t.frames(1);
  EXPECT_EQ(shown(t), "60.00");
  // At 30 frames per second the value changes only at the end of the next interval (15 frames,
  // or 16 when float noise leaves a sliver of it).
  t.frames(14, 1.0 / 30);
  EXPECT_EQ(shown(t), "60.00");
  t.frames(2, 1.0 / 30);
  EXPECT_EQ(shown(t), "30.00");
  // Time scale 0: no division by zero; the real frame rate goes on being measured.
  t.engine().services().time->set_time_scale(0);
  t.frames(60);
  EXPECT_TRUE(std::isfinite(fps.ffps));
  EXPECT_EQ(shown(t), "60.00");
  t.engine().services().time->set_time_scale(0.5f);
  t.frames(60);
  EXPECT_EQ(shown(t), "60.00");
}

// The ride's wind and rolling: silent at rest, louder (with the square of the speed) and higher
// the faster the rider goes, at most at tez_raftar.
TEST(raftar_ki_awaz, TheLoopFollowsTheRidersSpeed) {
  test::TestEngine t;
  GameObject& rider = t.object("Player");
  auto& body = rider.add_component<Rigidbody>();
  GameObject& wind = t.object("Hawa");
  auto& source = wind.add_component<AudioSource>();
  auto& sound = wind.add_component<raftar_ki_awaz>();
  sound.rb = Ref<Rigidbody>(body);
  struct Case {
    float speed, volume, pitch;
  };
  for (const Case& c : {Case{0, 0, 0.7f}, Case{42.5f, 0.2f, 0.95f}, Case{85, 0.8f, 1.2f}, Case{200, 0.8f, 1.2f}}) {
    SCOPED_TRACE(c.speed);
    body.set_velocity({0, 0, c.speed});
    t.frames(1, 0);  // no physics step: the speed as set
    EXPECT_NEAR(source.volume, c.volume, 1e-5f);
    EXPECT_NEAR(source.pitch, c.pitch, 1e-5f);
  }
}

}  // namespace
}  // namespace sw
