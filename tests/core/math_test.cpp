#include "platform/math.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace sw {
namespace {

void expect_vec(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct EulerCase {
  Vec3 set;      // degrees, as written
  Vec3 read;     // as read back, each in [0, 360)
  Vec3 forward;  // the rotated forward axis
};

TEST(Euler, ReadsBackInRangeAndTurnsTheAxes) {
  const EulerCase cases[] = {
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}},
      {{0, 90, 0}, {0, 90, 0}, {1, 0, 0}},     // yaw right
      {{0, -90, 0}, {0, 270, 0}, {-1, 0, 0}},  // negative wraps
      {{90, 0, 0}, {90, 0, 0}, {0, -1, 0}},    // pitch down
      {{-10, 0, 0}, {350, 0, 0}, {0, 0.1736f, 0.9848f}},
      {{0, 0, 45}, {0, 0, 45}, {0, 0, 1}},  // roll leaves forward alone
      {{30, 45, 10}, {30, 45, 10}, {0.6124f, -0.5f, 0.6124f}},
      {{0, 720, 0}, {0, 0, 0}, {0, 0, 1}},
      {{0, 180, 0}, {0, 180, 0}, {0, 0, -1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.set.x << "," << c.set.y << "," << c.set.z);
    Quat q = Quat::euler(c.set);
    Vec3 e = q.euler_angles();
    for (float a : {e.x, e.y, e.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    expect_vec(e, c.read, 2e-3f);
    expect_vec(q * Vec3::forward(), c.forward);
  }
}

TEST(Euler, RollAppliesBeforePitchBeforeYaw) {
  // Roll 90 turns the right axis up; a later yaw of 90 turns the forward axis right.
  Quat q = Quat::euler(0, 90, 90);
  expect_vec(q * Vec3::right(), {0, 1, 0});
  expect_vec(q * Vec3::forward(), {1, 0, 0});
}

TEST(TransformPoint, AppliesScaleRotationPositionUpTheHierarchy) {
  test::TestEngine t;
  GameObject& parent = t.object("parent");
  GameObject& child = t.object("child");
  child.transform().set_parent(&parent.transform(), false);
  parent.transform().set_local_position({10, 0, 0});
  parent.transform().set_local_euler_angles({0, 90, 0});
  parent.transform().set_local_scale({2, 2, 2});
  child.transform().set_local_position({0, 0, 1});

  struct Case {
    Vec3 local;
    Vec3 world;
  };
  const Case cases[] = {
      {{0, 0, 0}, {12, 0, 0}},   // the child itself: scaled, turned, moved
      {{0, 0, 5}, {22, 0, 0}},   // forward of the child is +x of the world
      {{1, 0, 0}, {12, 0, -2}},  // right of the child is -z of the world
  };
  for (const auto& c : cases) expect_vec(child.transform().transform_point(c.local), c.world);
  expect_vec(child.transform().position(), {12, 0, 0});
  expect_vec(child.transform().inverse_transform_point({22, 0, 0}), {0, 0, 5});

  // Keeping the world pose on re-parenting.
  child.transform().set_parent(nullptr, true);
  expect_vec(child.transform().position(), {12, 0, 0});
}

TEST(Transform, LookAtStraightDownAndRotateAboutOwnAxis) {
  test::TestEngine t;
  GameObject& cam = t.object("cam");
  cam.transform().set_position({3, 10, 4});
  cam.transform().look_at({3, 0, 4});
  expect_vec(cam.transform().forward(), {0, -1, 0});
  expect_vec(cam.transform().transform_point({0, 0, 5}), {3, 5, 4});

  GameObject& o = t.object("o");
  o.transform().rotate(Vec3::up(), 90);
  o.transform().rotate(Vec3::up(), 90);
  expect_vec(o.transform().forward(), {0, 0, -1});
}

TEST(Rect, LeftAndTopEdgesInsideRightAndBottomOutside) {
  Rect r{0, 0, 100, 50};
  EXPECT_TRUE(r.contains({0, 0}));
  EXPECT_TRUE(r.contains({99.9f, 49.9f}));
  EXPECT_FALSE(r.contains({100, 10}));
  EXPECT_FALSE(r.contains({10, 50}));
}

}  // namespace
}  // namespace sw
