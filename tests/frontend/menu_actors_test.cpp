/*
 * Drives the menu's camera and its rider in a test engine, placing objects by hand and stepping
 * frames. The camera tests check that it follows a target parented to the rider, holds still when
 * less motion is asked for, and sends rider and companions back once the target passes z = -3400.
 * The rider tests check the height kept above the ground and the torque given to both wheels.
 * Gravity is off on all these bodies, so a position changes only through a set velocity or the
 * component under test.
 */
#include <gtest/gtest.h>

#include "engine/core/prefs_store.h"
#include "frontend/menu_banda.h"
#include "frontend/menu_cam.h"
#include "support/test_engine.h"

namespace sw {
namespace {

Rigidbody& floating_body(GameObject& o) {
  auto& body = o.add_component<Rigidbody>();
  body.set_use_gravity(false);
  return body;
}

// The menu camera with its rider (look-at target one unit above it) and two companions.
class MenuLoop : public testing::Test {
 protected:
  // The first frame must run before the companions get their velocity, because their places at
  // that frame are the ones they are sent back to. The 30 frames after it carry them away from
  // there, so a return can be told from never having moved.
  MenuLoop() {
    rider.transform().set_position({1643, -480, -3500});
    floating_body(rider);
    lat.transform().set_parent(&rider.transform());
    lat.transform().set_local_position({0, 1, 0});
    for (GameObject* c : {&one, &two}) floating_body(*c);
    one.transform().set_position({1630, -470, -4400});
    two.transform().set_position({1660, -475, -4420});
    auto& cam = camera.add_component<menu_cam>();
    cam.lat = Ref<GameObject>(lat);
    cam.lawaris1 = Ref<GameObject>(one);
    cam.lawaris2 = Ref<GameObject>(two);
    t.frames(1);  // start: companions recorded
    one.get_component<Rigidbody>()->set_velocity({0, 0, 20});
    two.get_component<Rigidbody>()->set_velocity({3, 0, 20});
    t.frames(30);
  }

  // Must be declared before the references below: members are initialised in order, and each
  // reference comes from a call on this engine.
  test::TestEngine t;
  GameObject& rider = t.object("MenuRider");
  GameObject& lat = t.object("LookAt");
  GameObject& one = t.object("Companion1");
  GameObject& two = t.object("Companion2");
  GameObject& camera = t.object("MenuCamera");
};

// The target has the rider's z, so it stands at exactly -3400, which still counts as short of the
// end. A companion beyond its starting z of -4400 shows that no reset took place.
TEST_F(MenuLoop, TargetExactlyAtTheEndDoesNotReset) {
  rider.transform().set_position({1643, -480, -3400});
  t.frames(1);
  EXPECT_EQ(rider.transform().position(), (Vec3{1643, -480, -3400}));
  EXPECT_GT(one.transform().position().z, -4400);
  // The camera faces the target.
  Vec3 to_target = (lat.transform().position() - camera.transform().position()).normalized();
  EXPECT_NEAR(dot(camera.transform().forward(), to_target), 1, 1e-4);
}

// With less motion asked for the camera holds the view it started with, whatever the rider does.
TEST_F(MenuLoop, LessMotionHoldsTheView) {
  // The view is taken before the preference changes, and the rider then jumps 957 units sideways,
  // so a camera that still followed would turn visibly. Its z of -3450 stays short of the end,
  // keeping the reset out of this test.
  const Vec3 forward = camera.transform().forward(), at = camera.transform().position();
  t.engine().prefs().set_int("reduce_motion", 1);
  rider.transform().set_position({2600, -200, -3450});
  t.frames(5);
  EXPECT_EQ(camera.transform().position(), at);
  EXPECT_NEAR(dot(camera.transform().forward(), forward), 1, 1e-6);
  t.engine().prefs().set_int("reduce_motion", 0);
  t.frames(1);
  EXPECT_LT(dot(camera.transform().forward(), forward), 0.999f) << "it follows the rider again";
}

// A tenth of a unit past the end is enough. The rider goes to a fixed place, the companions to
// where they first stood, and all velocities are cleared; a speed left over would carry them on
// from there.
TEST_F(MenuLoop, TargetPastTheEndSendsEveryoneBack) {
  rider.transform().set_position({1643, -480, -3399.9f});
  rider.get_component<Rigidbody>()->set_velocity({0, 0, 40});
  t.frames(1);
  EXPECT_EQ(rider.transform().position(), (Vec3{1643, -494.95f, -4440}));
  EXPECT_EQ(one.transform().position(), (Vec3{1630, -470, -4400}));
  EXPECT_EQ(two.transform().position(), (Vec3{1660, -475, -4420}));
  for (GameObject* o : {&rider, &one, &two})
    EXPECT_EQ(o->get_component<Rigidbody>()->velocity(), Vec3::zero()) << o->name();
}

class MenuRider : public testing::Test {
 protected:
  MenuRider() {
    rider.transform().set_position({0, 0, 0});
    floating_body(rider);
    for (GameObject* w : {&front_wheel, &rear_wheel}) w->transform().set_parent(&rider.transform());
    front_wheel.transform().set_local_position({0, 0, 1});
    rear_wheel.transform().set_local_position({0, 0, -1});
    drive = &rider.add_component<menu_banda>();
    // The component drives the wheels through these two references, so both are set before any
    // frame runs.
    drive->front = Ref<WheelCollider>(front_wheel.add_component<WheelCollider>());
    drive->rear = Ref<WheelCollider>(rear_wheel.add_component<WheelCollider>());
    drive->val = 120;
    drive->val2 = 5;
  }
  // The box is 1 unit high and centred half a unit below `top`: for -30 the centre is at -30.5 and
  // the upper face at -30.
  void ground_at(float top) {
    GameObject& g = t.object("Slope");
    g.transform().set_position({0, top - 0.5f, 0});
    g.add_component<BoxCollider>().size = {50, 1, 50};
  }

  test::TestEngine t;
  GameObject& rider = t.object("MenuRider");
  GameObject& front_wheel = t.object("Front");
  GameObject& rear_wheel = t.object("Rear");
  menu_banda* drive = nullptr;
};

TEST_F(MenuRider, HeldAtItsHeightAboveTheGround) {
  ground_at(-30);
  t.frames(2);  // one physics step
  EXPECT_FLOAT_EQ(drive->hit.point.y, -30);
  // Ground at -30 plus `val2` of 5 gives -25.
  EXPECT_FLOAT_EQ(rider.transform().position().y, -25);
  EXPECT_EQ(drive->front->motor_torque, 120);
  EXPECT_EQ(drive->rear->motor_torque, 120);
}

// From height 0 the ground at -150 is out of reach, so the hit has no collider and the height is
// left alone, while the torque is set regardless.
TEST_F(MenuRider, NothingBelowLeavesItAloneButStillDrives) {
  ground_at(-150);  // beyond the ray's 100 units
  t.frames(2);
  EXPECT_EQ(drive->hit.collider.get(), nullptr);
  EXPECT_EQ(rider.transform().position(), Vec3::zero());
  EXPECT_EQ(drive->front->motor_torque, 120);
  EXPECT_EQ(drive->rear->motor_torque, 120);
}

}  // namespace
}  // namespace sw
