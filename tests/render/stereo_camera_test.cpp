#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "platform/render.h"
#include "platform/time.h"
#include "support/test_engine.h"

namespace sw {
namespace {

TEST(StereoCameraHead, TurnsTheCameraWithTheHeadAndGivesItBackWhenDisabled) {
  test::TestEngine t;
  GameObject& head = t.object("Head");
  head.transform().set_local_euler_angles({10, 0, 0});
  head.add_component<Camera>();
  auto& stereo = head.add_component<StereoCamera>();
  t.frames(5);
  EXPECT_NEAR(head.transform().local_euler_angles().x, 10, 1e-3f) << "no head movement leaves the pose alone";

  // Real time drives the head: it turns on while the game is paused.
  t.engine().clock().set_time_scale(0);
  t.engine().input().set_rotation_rate({0, 90, 0});
  t.seconds(0.5);
  t.engine().input().set_rotation_rate({});
  t.frames(1);
  Vec3 e = head.transform().local_euler_angles();
  EXPECT_NEAR(e.y, 45, 1.5f);
  EXPECT_NEAR(e.x, 10, 0.5f);
  EXPECT_NEAR(e.z, 0, 0.5f);

  stereo.set_enabled(false);
  e = head.transform().local_euler_angles();
  EXPECT_NEAR(e.y, 0, 1e-3f);
  EXPECT_NEAR(e.x, 10, 1e-3f);
}

TEST(StereoCameraHead, RegisteredUnderItsSdkName) {
  test::TestEngine t;
  GameObject& o = t.object("Cam");
  ASSERT_NE(t.engine().registry().find("StereoCamera"), nullptr);
  o.add_component(*t.engine().registry().find("StereoCamera"));
  EXPECT_NE(o.get_component("StereoCamera"), nullptr);
}

}  // namespace
}  // namespace sw
