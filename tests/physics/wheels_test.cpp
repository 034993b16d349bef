/*
 * Drives a box body on two wheel colliders through settling, motor and brake, checking that it
 * rolls along z, stops and keeps its ride height; each stage starts from the state the last one
 * left, so their order matters.
 */
#include "physics_fixture.h"

namespace sw {
namespace {

using test::PhysicsScene;

TEST(Wheels, MotorTorqueRollsATwoWheeledBodyAlongAndBrakesStopIt) {
  PhysicsScene s;
  s.floor();
  GameObject& bike = s.object("Bike", {0, 1.2f, 0});
  s.box(bike, {0.4f, 0.5f, 2});
  Rigidbody& rb = s.body(bike, 100);
  // Pitch about x stays free, so it is up to the front and rear wheels to hold the frame level.
  rb.set_constraints(kFreezeRotationY | kFreezeRotationZ);  // its rider keeps it upright
  auto wheel = [&](const char* name, float z) -> WheelCollider& {
    GameObject& w = s.object(name, {0, 0.7f, z});
    w.transform().set_parent(&bike.transform());
    auto& wc = w.add_component<WheelCollider>();
    wc.radius = 0.35f;
    wc.suspension_distance = 0.3f;
    return wc;
  };
  WheelCollider& front = wheel("Front", 0.8f);
  WheelCollider& rear = wheel("Rear", -0.8f);
  s.steps(100);  // settles on its springs
  const Vec3 rest = bike.transform().position();
  EXPECT_TRUE(front.is_grounded());
  EXPECT_TRUE(rear.is_grounded());
  EXPECT_NEAR(rest.z, 0, 0.05f);
  // 0.25 is half the box's height of 0.5, so the difference is the height of its underside.
  EXPECT_GT(rest.y - 0.25f, 0.2f);  // the frame rides clear of the floor
  EXPECT_NEAR(rb.velocity().y, 0, 0.05f);

  front.motor_torque = rear.motor_torque = 100;
  s.steps(100);
  Vec3 p = bike.transform().position();
  EXPECT_GT(p.z, rest.z + 5);
  EXPECT_GT(rb.velocity().z, 5);
  EXPECT_NEAR(p.x, 0, 0.01f);
  EXPECT_NEAR(p.y, rest.y, 0.05f);

  front.motor_torque = rear.motor_torque = 0;
  front.brake_torque = rear.brake_torque = 500;
  s.steps(100);
  EXPECT_NEAR(rb.velocity().z, 0, 0.05f);
  EXPECT_NEAR(bike.transform().position().y, rest.y, 0.05f);
}

}  // namespace
}  // namespace sw
