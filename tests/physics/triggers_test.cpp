#include <cmath>

#include "physics_fixture.h"

namespace sw {
namespace {

using test::EnterProbe;
using test::PhysicsScene;

// A small ball flying along +z without gravity, with a probe counting its trigger enters.
struct Flyer {
  GameObject* object;
  Rigidbody* body;
  EnterProbe* probe;
};
Flyer flyer(PhysicsScene& s, Vec3 at, float speed) {
  GameObject& o = s.object("Ball", at);
  o.add_component<SphereCollider>().radius = 0.1f;
  Rigidbody& rb = s.body(o, 1, false);
  rb.set_velocity({0, 0, speed});
  return {&o, &rb, &o.add_component<EnterProbe>()};
}

TEST(Triggers, ABodyEntersAThinTriggerOncePerEntryAtAnySpeed) {
  for (float speed : {85.0f, 20.0f, 1.0f}) {
    SCOPED_TRACE(speed);
    PhysicsScene s;
    GameObject& gate = s.object("Gate", {0, 0, 6});  // between two step ends at 85
    s.box(gate, {4, 4, 0.2f}, true);
    Flyer f = flyer(s, {0, 0, 0}, speed);
    int steps = static_cast<int>(10 / (speed * 0.02f)) + 2;
    s.steps(steps);
    ASSERT_GT(f.object->transform().position().z, 10);
    EXPECT_EQ(f.probe->entered, std::vector<std::string>{"Gate"});
    // Back through it: a second entry.
    f.body->set_velocity({0, 0, -speed});
    s.steps(steps);
    EXPECT_EQ(f.probe->entered, (std::vector<std::string>{"Gate", "Gate"}));
  }
}

TEST(Triggers, AMovedSegmentTakesItsTriggersAndGroundAlong) {
  PhysicsScene s;
  GameObject& segment = s.object("Segment", {0, 0, 0});
  segment.add_component<MeshCollider>().mesh = test::grid_mesh(40, 100, 10);
  GameObject& marker = s.object("Marker", {0, 1, 20});
  marker.transform().set_parent(&segment.transform());
  s.box(marker, {40, 2, 0.2f}, true);
  s.steps(1);

  segment.transform().set_local_position({0, -634, 2813});
  RaycastHit hit;
  EXPECT_FALSE(s.physics().raycast({0, 5, 20}, Vec3::down(), hit, 10, kAllLayers, QueryTriggers::Collide));
  ASSERT_TRUE(s.physics().raycast({0, -629, 2833}, Vec3::down(), hit, 10, kAllLayers, QueryTriggers::Collide));
  EXPECT_EQ(hit.object(), &marker);
  ASSERT_TRUE(s.physics().raycast({0, -629, 2803}, Vec3::down(), hit, 10));
  EXPECT_EQ(hit.object(), &segment);
  EXPECT_NEAR(hit.distance, 5, 1e-3f);

  Flyer f = flyer(s, {0, -633, 2813}, 85);
  s.steps(20);
  EXPECT_EQ(f.probe->entered, std::vector<std::string>{"Marker"});
}

// A slab like the ride's end volume under its course: tilted, far longer than its reach. A body
// skimming it enters it where it touches and not where it misses by a hair, far along it too.
TEST(Triggers, ABodySkimmingALongTiltedSlabEntersItOnlyWhereItTouches) {
  constexpr float kTilt = 12.7f;
  const Quat tilt = Quat::euler(kTilt, 0, 0);
  const Vec3 along = tilt * Vec3::forward(), up = tilt * Vec3::up();
  for (float gap : {0.05f, -0.05f}) {
    SCOPED_TRACE(gap);
    PhysicsScene s;
    GameObject& slab = s.object("Slab", {}, {kTilt, 0, 0});
    s.box(slab, {400, 20, 3000}, true);
    // A ball of radius 0.1 along the top face, 1,000 units from the slab's centre.
    Flyer f = flyer(s, along * 1000 + up * (10 + 0.1f + gap), 85);
    f.body->set_velocity(along * 85);
    s.steps(10);
    EXPECT_EQ(f.probe->entered, gap > 0 ? std::vector<std::string>{} : std::vector<std::string>{"Slab"});
  }
  // Still, and the slab moved onto it.
  PhysicsScene s;
  GameObject& slab = s.object("Slab", {0, 100, 0}, {kTilt, 0, 0});
  s.box(slab, {400, 20, 3000}, true);
  Flyer f = flyer(s, along * 1000, 0);
  s.steps(2);
  EXPECT_TRUE(f.probe->entered.empty());
  slab.transform().set_position({});
  s.steps(2);
  EXPECT_EQ(f.probe->entered, std::vector<std::string>{"Slab"});
}

// The ride's course: riding over a segment's marker puts the other segment right after it.
class Leapfrog : public Behaviour {
 public:
  static constexpr const char* type_name = "Leapfrog";
  static void describe(TypeBuilder<Leapfrog>&) {}
  static constexpr float kLength = 100;
  void on_trigger_enter(Collider& other) override {
    order.push_back(other.game_object().tag());
    Transform& a = first->transform();
    Transform& b = second->transform();
    if (other.game_object().compare_tag("one1"))
      b.set_local_position({b.local_position().x, a.local_position().y - 20, a.local_position().z + kLength});
    if (other.game_object().compare_tag("two2"))
      a.set_local_position({a.local_position().x, b.local_position().y - 20, b.local_position().z + kLength});
  }
  GameObject* first = nullptr;
  GameObject* second = nullptr;
  std::vector<std::string> order;
};

TEST(Triggers, SegmentsLeapfrogWithTheirMarkers) {
  PhysicsScene s;
  auto segment = [&](const char* name, const char* tag, float z) -> GameObject& {
    GameObject& g = s.object(name, {0, 0, z});
    s.box(g, {40, 1, Leapfrog::kLength});
    GameObject& m = s.object(std::string(name) + "Marker", {0, 1, z});
    m.set_tag(tag);
    m.transform().set_parent(&g.transform());
    s.box(m, {40, 4, 0.2f}, true);
    return g;
  };
  GameObject& a = segment("A", "one1", 0);
  GameObject& b = segment("B", "two2", Leapfrog::kLength);
  // The rider: flies level without gravity and follows the course down by its own steps.
  GameObject& rider = s.object("Rider", {0, 2, -40});
  rider.add_component<CapsuleCollider>().radius = 0.4f;
  Rigidbody& rb = s.body(rider, 1, false);
  rb.set_constraints(kFreezeRotation);
  rb.set_velocity({0, 0, 85});
  auto& hop = rider.add_component<Leapfrog>();
  hop.first = &a;
  hop.second = &b;
  for (int i = 0; i < 250; ++i) {
    s.steps(1);
    // Keep to the height of the segment below, as the ride's rider does on its slope.
    Vec3 p = rider.transform().position();
    GameObject& under = std::abs(a.transform().position().z - p.z) < Leapfrog::kLength / 2 ? a : b;
    rider.transform().set_position({p.x, under.transform().position().y + 2, p.z});
  }
  // 250 steps at 85: from z -40 to 385, over the markers at 0, 100, 200, 300.
  EXPECT_EQ(hop.order, (std::vector<std::string>{"one1", "two2", "one1", "two2"}));
  EXPECT_EQ(a.transform().position().z, 400);
  EXPECT_EQ(b.transform().position().z, 300);
  EXPECT_EQ(a.transform().position().y, -80);
}

}  // namespace
}  // namespace sw
