/*
 * Checks position shakes and keyframed clips by stepping a test engine a set number of frames and
 * reading transforms back. The expected values take 60 frames as one second, so 30 frames are half
 * of a one-second shake or clip. The last test needs no engine: it feeds texts to the clip reader
 * and looks at the error.
 */
#include <gtest/gtest.h>

#include "engine/animation/animation.h"
#include "platform/tween.h"
#include "support/test_engine.h"

namespace sw::test {
namespace {

TEST(Tweens, ShakeIsAnOffsetThatEndsWhereTheObjectWouldBe) {
  TestEngine t;
  GameObject& o = t.object("Rider");
  Tweens& tweens = *t.engine().services().tweens;
  tweens.shake_position(o.transform(), 1, {1, 1, 1});
  float moved = 0;
  for (int i = 0; i < 30; ++i) {
    o.transform().translate({0, 0, 1});  // something else moves it meanwhile
    t.frames(1);
    // The moves made here add up to i + 1 along z by now, so what is left is the shake's offset
    // alone.
    Vec3 off = o.transform().position() - Vec3{0, 0, float(i + 1)};
    EXPECT_LE(std::fabs(off.x), 1.0f + 1e-4f);
    moved = std::max(moved, off.length());
  }
  EXPECT_GT(moved, 0.05f);
  // 30 + 40 frames are about 1.17 s, past the shake's 1 s; z must then be 30, which a shake
  // restoring its starting position would lose.
  t.frames(40);
  EXPECT_EQ(tweens.running(o.transform()), 0);
  Vec3 p = o.transform().position();
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.y, 0, 1e-4);
  EXPECT_NEAR(p.z, 30, 1e-4);
}

TEST(Tweens, ScaledShakeWaitsWhileTimeStands) {
  TestEngine t;
  GameObject& o = t.object("Rider");
  t.engine().services().tweens->shake_position(o.transform(), 1, {1, 1, 1});
  t.engine().services().time->set_time_scale(0);
  t.frames(120);
  // At normal speed 120 frames would be 2 s, twice the shake's length.
  EXPECT_EQ(o.transform().position(), Vec3{});
  EXPECT_EQ(t.engine().services().tweens->running(o.transform()), 1);
}

TEST(AnimationClips, ReadPlayLoopOrStop) {
  std::string error;
  auto clip = read_animation_clip(R"({"loop": false, "tracks": [
      {"path": "", "property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]},
      {"path": "Arm", "property": "euler", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]}]})",
                                  error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->length, 1);
  for (bool loop : {false, true}) {
    SCOPED_TRACE(loop);
    clip->loop = loop;
    TestEngine t;
    GameObject& o = t.object("Body");
    GameObject& arm = t.object("Arm");
    arm.transform().set_parent(&o.transform());
    auto& a = o.add_component<Animation>();
    a.clip = clip;
    a.play();
    t.frames(30);
    EXPECT_NEAR(o.transform().local_position().y, 1, 1e-3);
    EXPECT_NEAR(arm.transform().local_euler_angles().y, 45, 1e-2);
    t.frames(45);  // 1.25 s
    EXPECT_EQ(a.is_playing(), loop);
    // Looping, 1.25 s wraps to 0.25 s and y is 0.25 * 2 = 0.5; otherwise the last key's 2 is held.
    EXPECT_NEAR(o.transform().local_position().y, loop ? 0.5f : 2.0f, 1e-3);
  }
}

TEST(AnimationClips, BadClipsAreRefused) {
  const std::pair<const char*, const char*> cases[] = {
      {"[1]", "not a JSON object"},
      {R"({"tracks": [{"property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}]}]})", "property must be"},
      {R"({"tracks": [{"property": "position", "keys": []}]})", "at least one key"},
      {R"({"tracks": [{"property": "position", "keys": [{"time": 1, "value": [0, 0, 0]}, {"time": 0, "value": [0, 0, 0]}]}]})",
       "increasing"},
      {R"({"speed": 2})", "no field"},
  };
  for (const auto& [text, reason] : cases) {
    // Fresh for each text, so a reason left by an earlier case cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(read_animation_clip(text, error)) << text;
    EXPECT_NE(error.find(reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace sw::test
