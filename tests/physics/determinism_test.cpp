#include <cstring>

#include "physics_fixture.h"

namespace sw {
namespace {

using test::PhysicsScene;

// Bodies of every shape tumbling down a mesh slope through triggers, pushed by forces; every
// pose of every step, as raw floats.
std::vector<float> tumble(PhysicsScene& s) {
  GameObject& slope = s.object("Slope", {0, 0, 0}, {20, 0, 0});
  slope.add_component<MeshCollider>().mesh = test::grid_mesh(40, 80, 4);
  std::vector<GameObject*> bodies;
  for (int i = 0; i < 6; ++i) {
    GameObject& o = s.object("Body", {-6.0f + 2.5f * i, 3.0f + 0.7f * i, -20.0f + i}, {10.0f * i, 7.0f * i, 0});
    if (i % 3 == 0) s.box(o, {1, 0.6f, 1.4f});
    if (i % 3 == 1) o.add_component<SphereCollider>().radius = 0.4f + 0.1f * i;
    if (i % 3 == 2) o.add_component<CapsuleCollider>().direction = i % 2 == 0 ? 2 : 0;
    Rigidbody& rb = s.body(o, 1.0f + i);
    rb.set_drag(0.1f * i);
    rb.add_torque({0, 2, 1}, ForceMode::Impulse);
    o.add_component<test::EnterProbe>();
    bodies.push_back(&o);
  }
  for (int k = 0; k < 5; ++k) s.box(s.object("Gate", {0, -4.0f * k, 10.0f * k}), {40, 6, 0.2f}, true);
  std::vector<float> poses;
  for (int step = 0; step < 200; ++step) {
    bodies[step % 6]->get_component<Rigidbody>()->add_force({0.5f, 0, 3}, ForceMode::Impulse);
    s.steps(1);
    for (GameObject* o : bodies) {
      Vec3 p = o->transform().position();
      Quat q = o->transform().rotation();
      poses.insert(poses.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
  }
  size_t enters = 0;
  for (GameObject* o : bodies) enters += o->get_component<test::EnterProbe>()->entered.size();
  poses.push_back(static_cast<float>(enters));
  return poses;
}

TEST(Determinism, ARepeatedRunIsBitIdentical) {
  PhysicsScene first;
  std::vector<float> a = tumble(first);
  first.t.world().clear();
  std::vector<float> again = tumble(first);  // the same engine, after everything was destroyed
  PhysicsScene second;
  std::vector<float> b = tumble(second);
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.size(), again.size());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(a.data(), again.data(), a.size() * sizeof(float)), 0);
  EXPECT_GT(a.back(), 0);                     // the bodies did pass gates
  EXPECT_GT(a[a.size() - 1 - 7 * 6 + 2], 0);  // and rolled down the slope (first body's z)
}

}  // namespace
}  // namespace sw
