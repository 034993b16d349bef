/*
 * Physics tests for rigid bodies: each builds a fresh scene, sets velocities, forces or positions,
 * runs a counted number of 0.02-second steps and compares the result with values worked out by
 * hand. Calls on a body take effect only through the steps, so the order of write, step and check
 * matters. Tolerances are used where the solver rounds, while exact or byte comparisons are kept
 * for values that must not change at all.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "physics_fixture.h"

namespace sw {
namespace {

using test::PhysicsScene;

TEST(Bodies, DroppedOnTheFloorLandAndSleep) {
  struct Case {
    const char* shape;
    // The origin is at the shape's centre, so this is half its height: 0.5 for the unit box, 1 for
    // the capsule of height 2.
    float rest_height;  // of the body's origin
  };
  for (Case c : {Case{"box", 0.5f}, Case{"sphere", 0.5f}, Case{"capsule", 1.0f}}) {
    SCOPED_TRACE(c.shape);
    PhysicsScene s;
    s.floor();
    GameObject& o = s.object("Body", {0, 3, 0});
    if (std::string(c.shape) == "box") s.box(o, {1, 1, 1});
    if (std::string(c.shape) == "sphere") o.add_component<SphereCollider>().radius = 0.5f;
    if (std::string(c.shape) == "capsule") o.add_component<CapsuleCollider>();  // radius 0.5, height 2
    Rigidbody& rb = s.body(o, 2);
    // Half a second: long enough to drop more than one unit from y 3, yet short enough that the
    // body is still in the air.
    s.steps(25);
    EXPECT_LT(o.transform().position().y, 2.0f);  // falling
    EXPECT_LT(rb.velocity().y, -1.0f);
    s.steps(300);
    EXPECT_NEAR(o.transform().position().y, c.rest_height, 0.02f);
    EXPECT_NEAR(o.transform().position().x, 0, 1e-3f);
    EXPECT_TRUE(rb.is_sleeping());
    EXPECT_EQ(rb.velocity(), Vec3{});
    // A push wakes it and moves it.
    rb.add_force({0, 0, 3}, ForceMode::VelocityChange);
    // At 3 units per second one step covers 0.06 units at most; the check below asks for only
    // 0.01, which leaves room for friction.
    s.steps(1);
    EXPECT_FALSE(rb.is_sleeping());
    EXPECT_GT(o.transform().position().z, 0.01f);
  }
}

TEST(Bodies, ForceModesChangeTheVelocityAsTheyShould) {
  constexpr float kMass = 2.5f, kStep = 0.02f;
  const Vec3 f{5, -1, 2};
  struct Case {
    ForceMode mode;
    Vec3 expected;
  };
  // For the x component 5 and mass 2.5, Impulse gives 2, VelocityChange 5, Force 5 * 0.02 / 2.5 =
  // 0.04 and Acceleration 5 * 0.02 = 0.1. Only Impulse and Force divide by the mass.
  for (Case c : {Case{ForceMode::Impulse, f / kMass}, Case{ForceMode::VelocityChange, f},
                 Case{ForceMode::Force, f * (kStep / kMass)}, Case{ForceMode::Acceleration, f * kStep}}) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    PhysicsScene s;
    GameObject& o = s.object("Body", {0, 10, 0});
    s.box(o, {1, 1, 1});
    // Gravity is off, so the y velocity comes from the force alone.
    Rigidbody& rb = s.body(o, kMass, false);
    rb.add_force(f, c.mode);
    EXPECT_EQ(rb.velocity(), Vec3{});  // forces act in the next step
    s.steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expected.x, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, c.expected.y, 1e-5f);
    EXPECT_NEAR(rb.velocity().z, c.expected.z, 1e-5f);
    // The position moves with the velocity as it is after the force: an impulse giving x speed 2
    // shifts the body 0.04 in the same step.
    EXPECT_NEAR(o.transform().position().x, c.expected.x * kStep, 1e-5f);
    s.steps(1);  // nothing more is added later
    EXPECT_NEAR(rb.velocity().x, c.expected.x, 1e-5f);
  }
}

TEST(Bodies, FrozenRotationsStayFrozenUnderOffCentreImpulses) {
  PhysicsScene s;
  s.floor();
  GameObject& all = s.object("All", {0, 0.5f, 0}, {0, 30, 0});
  s.box(all, {1, 1, 1});
  Rigidbody& frozen = s.body(all, 1);
  frozen.set_constraints(kFreezeRotation);
  GameObject& some = s.object("Some", {5, 0.5f, 0});
  s.box(some, {1, 1, 1});
  Rigidbody& yaw_only = s.body(some, 1);
  // Only the turn about y stays free, so this body shows that the locks work per axis.
  yaw_only.set_constraints(kFreezeRotationX | kFreezeRotationZ);
  const Quat start = all.transform().rotation();
  for (int i = 0; i < 20; ++i) {
    // Hits on an upper corner: they would tip the boxes over.
    frozen.add_force_at_position({3, 0, 2}, all.transform().transform_point({0.5f, 0.5f, -0.5f}), ForceMode::Impulse);
    yaw_only.add_force_at_position({3, 0, 2}, some.transform().transform_point({0.5f, 0.5f, -0.5f}),
                                   ForceMode::Impulse);
    s.steps(3);
  }
  Quat now = all.transform().rotation();
  // Comparing bytes is stricter than comparing rotations: q and -q turn an object alike, but would
  // differ here.
  EXPECT_EQ(std::memcmp(&now, &start, sizeof now), 0);
  EXPECT_EQ(frozen.angular_velocity(), Vec3{});
  EXPECT_GT(all.transform().position().x, 1.0f);  // it moved, without turning
  EXPECT_EQ(yaw_only.angular_velocity().x, 0.0f);
  EXPECT_EQ(yaw_only.angular_velocity().z, 0.0f);
  EXPECT_NEAR(some.transform().up().y, 1.0f, 1e-5f);  // upright, only turned about y
  // Proves the hits did turn the box about its free axis; without this, a body that ignored all
  // torque would pass as well.
  EXPECT_GT(std::fabs(some.transform().forward().x), 0.05f);
}

// Each step takes a moving body's rotation through Bullet's matrix and a renormalised
// quaternion; for most angles that changes the last bits, or flips the quaternion's sign.
TEST(Bodies, AFullyFrozenRotationKeepsItsExactBitsAtAnyAngleWhileMoving) {
  PhysicsScene s;
  s.floor();
  std::vector<std::pair<GameObject*, Quat>> bodies;
  for (int k = 1; k <= 12; ++k) {
    // The multipliers spread the angles over all three axes: k = 1 gives 37, 71, 113 and k = 10
    // gives 10, 350, 50.
    Vec3 euler{static_cast<float>(k * 37 % 360), static_cast<float>(k * 71 % 360), static_cast<float>(k * 113 % 360)};
    bool flying = k % 2 == 1;  // the others slide on the floor
    // A turned unit cube reaches at most 0.87 from its centre, so bodies 3 units apart start clear
    // of each other.
    GameObject& o = s.object("Body" + std::to_string(k), {k * 3.0f, flying ? 5.0f : 0.5f, 0}, euler);
    s.box(o, {1, 1, 1});
    Rigidbody& rb = s.body(o, 1, !flying);
    rb.set_constraints(kFreezeRotation);
    rb.set_velocity({0, 0, 7});
    // The start rotation is read back from the transform, so rounding in the conversion from Euler
    // angles cannot upset the comparison.
    bodies.push_back({&o, o.transform().rotation()});
  }
  s.steps(50);
  for (const auto& [o, start] : bodies) {
    Quat now = o->transform().rotation();
    EXPECT_EQ(std::memcmp(&now, &start, sizeof now), 0) << o->name();
    // Fifty steps at speed 7 cover 7 units when flying; the limit of 3 allows for friction on the
    // sliding ones.
    EXPECT_GT(o->transform().position().z, 3.0f) << o->name();  // it moved, sliding or flying
  }
}

// Each step divides the velocity by 1 + drag * 0.02: by 1.1 for drag 5 and by 1.04 for angular
// drag 2. After ten steps x falls from 10 to about 3.86 and the spin from 1 to about 0.68.
TEST(Bodies, DragDividesTheVelocityEveryStep) {
  PhysicsScene s;
  GameObject& o = s.object("Body", {0, 0, 0});
  s.box(o, {1, 1, 1});
  Rigidbody& rb = s.body(o, 1, false);
  rb.set_drag(5);
  rb.set_angular_drag(2);
  rb.set_velocity({10, 0, -4});
  rb.set_angular_velocity({0, 1, 0});
  s.steps(1);
  EXPECT_NEAR(rb.velocity().x, 10 / 1.1f, 1e-5f);
  s.steps(9);
  EXPECT_NEAR(rb.velocity().x, 10 / std::pow(1.1f, 10.0f), 1e-4f);
  EXPECT_NEAR(rb.velocity().z, -4 / std::pow(1.1f, 10.0f), 1e-4f);
  EXPECT_NEAR(rb.angular_velocity().y, 1 / std::pow(1.04f, 10.0f), 1e-4f);
}

TEST(Bodies, PositionsWrittenByTheGameAreKeptWithTheVelocity) {
  PhysicsScene s;
  GameObject& o = s.object("Rider", {0, 0, 0});
  o.add_component<CapsuleCollider>();
  Rigidbody& rb = s.body(o, 1, false);
  rb.set_velocity({0, 0, 50});
  s.steps(1);
  EXPECT_NEAR(o.transform().position().z, 1.0f, 1e-5f);
  // Only x is new here; z is written back as read, so the next step must still add its full 50 *
  // 0.02 = 1.
  o.transform().set_position({7, 0, o.transform().position().z});  // steering, straight to the transform
  s.steps(1);
  EXPECT_EQ(o.transform().position().x, 7.0f);
  EXPECT_NEAR(o.transform().position().z, 2.0f, 1e-5f);
  EXPECT_EQ(rb.velocity(), (Vec3{0, 0, 50}));
  // Sleeping bodies stay where the game puts them, and the move wakes them.
  rb.sleep();
  // The body was flying at 50 before it was put to sleep. The exact position expected after the
  // step means none of that speed is left, as it would have added 1 to z.
  o.transform().set_position({-3, 0, 0});
  s.steps(1);
  EXPECT_FALSE(rb.is_sleeping());
  EXPECT_EQ(o.transform().position(), (Vec3{-3, 0, 0}));
}

TEST(Bodies, SlideOverATriangleMeshWithoutBumpingAtItsEdges) {
  // Both windings must carry a rider that comes from above, so the ground may not depend on which
  // way its triangles face.
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "facing down" : "facing up");
    PhysicsScene s;
    GameObject& ground = s.object("Ground", {0, 0, 0});
    ground.add_component<MeshCollider>().mesh = test::grid_mesh(40, 400, 2.5f, flipped);
    GameObject& rider = s.object("Rider", {0.3f, 1, -180});
    rider.add_component<CapsuleCollider>();
    Rigidbody& rb = s.body(rider, 10);
    rb.set_constraints(kFreezeRotation);
    // In 150 steps x grows to at most 0.3 + 0.7 * 3 = 2.4, so the rider stays within the cell
    // column from 0 to 2.5 and crosses row edges and diagonals, not running along a grid line.
    rb.set_velocity({0.7f, 0, 60});
    float lowest = 1, highest = 1, fastest_up = 0;
    for (int i = 0; i < 150; ++i) {
      s.steps(1);
      float y = rider.transform().position().y;
      lowest = std::min(lowest, y);
      highest = std::max(highest, y);
      // Catches a short upward kick at an edge even when the height hardly changes.
      fastest_up = std::max(fastest_up, rb.velocity().y);
    }
    EXPECT_GT(rider.transform().position().z, -80);  // over a hundred triangle edges, slowed by friction
    EXPECT_GT(lowest, 0.98f);
    EXPECT_LT(highest, 1.02f);
    EXPECT_LT(fastest_up, 0.2f);
  }
}

}  // namespace
}  // namespace sw
