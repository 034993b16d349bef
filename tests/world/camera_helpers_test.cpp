/*
 * Checks two camera helpers by running them in a test engine for one frame and reading the
 * transform back. The clamp tests set an object's local angles, directly or from another
 * component's update(), and compare what the clamp leaves. The follow test places a rider and a
 * camera and compares where the target ends up. Table cases build their own engine, so no object
 * or angle carries over to the next case.
 */
#include <gtest/gtest.h>

#include "support/test_engine.h"
#include "world/clamp_angle.h"
#include "world/luk_at.h"

namespace sw {
namespace {

struct Limits {
  float min_x, max_x, min_y, max_y;
};

struct ClampCase {
  const char* what;
  Vec3 euler;
  Limits limits;
  Vec3 expected;
};

// Angles above 180 are read as negative before clamping, and read back as 0 to 360. So 350 counts
// as -10: it survives limits of -20 to 20 and comes back as 350, but limits of 0 to 30 lift it to
// 0. A yaw of exactly 180 stays positive and is cut to 170.
TEST(ClampAngle, WrapsThenClampsEachAxis) {
  const ClampCase cases[] = {
      {"all limits 0", {30, 60, 45}, {0, 0, 0, 0}, {0, 0, 0}},
      {"350 reads as -10, within", {350, 0, 0}, {-20, 20, 0, 0}, {350, 0, 0}},
      {"350 reads as -10, below", {350, 0, 0}, {0, 30, 0, 0}, {0, 0, 0}},
      {"yaw 180 is not wrapped", {0, 180, 0}, {0, 0, -170, 170}, {0, 170, 0}},
      {"yaw 200 is -160", {0, 200, 0}, {0, 0, -170, 170}, {0, 200, 0}},
      {"roll goes", {10, 20, 30}, {-90, 90, -90, 90}, {10, 20, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestEngine t;
    GameObject& o = t.object("Head");
    o.transform().set_local_euler_angles(c.euler);
    auto& clamp = o.add_component<clamp_angle>();
    clamp.min_x = c.limits.min_x;
    clamp.max_x = c.limits.max_x;
    clamp.min_y = c.limits.min_y;
    clamp.max_y = c.limits.max_y;
    t.frames(1);
    Vec3 e = o.transform().local_euler_angles();
    EXPECT_NEAR(e.x, c.expected.x, 1e-3);
    EXPECT_NEAR(e.y, c.expected.y, 1e-3);
    EXPECT_NEAR(e.z, c.expected.z, 1e-3);
  }
}

// Turns its object in the per-frame step, as a look control would.
class Turner : public Behaviour {
 public:
  static constexpr const char* type_name = "Turner";
  void update() override { transform().set_local_euler_angles({0, 100, 0}); }
};

// Turner sets the yaw to 100 in update(), so a clamp that ran only before it would leave 100 at
// the end of the frame.
TEST(ClampAngle, UndoesATurnMadeDuringTheFrame) {
  test::TestEngine t;
  GameObject& o = t.object("Head");
  o.add_component<Turner>();
  auto& clamp = o.add_component<clamp_angle>();
  clamp.min_y = -45;
  clamp.max_y = 45;
  t.frames(1, 0.01);  // no physics step in this frame: only the after-frame clamp runs
  EXPECT_NEAR(o.transform().local_euler_angles().y, 45, 1e-3);
}

// The rider supplies only the height 2; its x of -50 and z of 400 must not show in the result.
// Looking straight down leaves no sideways offset, so the target sits at the camera's x and z.
// Turned 90 degrees at scale 2, it lands 10 further along x, at 13.
TEST(LukAt, FollowsTheCameraAtTheRidersHeight) {
  struct Case {
    const char* what;
    Vec3 camera_euler, camera_scale, expected;
  };
  const Case cases[] = {
      {"pitched straight down", {90, 0, 0}, {1, 1, 1}, {3, 2, 7}},
      {"turned right, scaled", {0, 90, 0}, {2, 2, 2}, {13, 2, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test::TestEngine t;
    GameObject& rider = t.object("Rider");
    rider.transform().set_position({-50, 2, 400});
    GameObject& camera = t.object("Camera");
    camera.transform().set_position({3, 10, 7});
    camera.transform().set_euler_angles(c.camera_euler);
    camera.transform().set_local_scale(c.camera_scale);
    GameObject& target = t.object("Target");
    auto& look = target.add_component<luk_at>();
    look.banda = Ref<GameObject>(rider);
    look.cameras = Ref<GameObject>(camera);
    t.frames(1);
    Vec3 p = target.transform().position();
    EXPECT_NEAR(p.x, c.expected.x, 1e-4);
    EXPECT_NEAR(p.y, c.expected.y, 1e-4);
    EXPECT_NEAR(p.z, c.expected.z, 1e-4);
  }
}

}  // namespace
}  // namespace sw
