// Colliders are rebuilt only when something about them changes: a setting written, their object
// moved, turned, scaled or re-parented, or a parent moved. Each change must reach the simulation.
#include <functional>

#include "physics_fixture.h"

namespace sw {
namespace {

using test::PhysicsScene;

constexpr float kNoHit = -1;

// Distance from 10 units above the origin straight down to the first solid, or kNoHit.
float drop(PhysicsScene& s) {
  RaycastHit hit;
  return s.physics().raycast({0, 10, 0}, Vec3::down(), hit, 20) ? hit.distance : kNoHit;
}

struct Objects {
  GameObject& target;  // carries the collider, a child of `parent`
  GameObject& parent;
  GameObject& lift;  // 3 units up
};

TEST(ColliderChanges, ReachTheNextStepAndMovesReachQueriesAtOnce) {
  struct Case {
    const char* what;
    std::function<void(Objects&)> build;
    std::function<void(Objects&)> change;
    float before, after;
    bool at_once;        // a query before the step sees it already
    bool fresh = false;  // changed before the collider's first step
  };
  auto box = [](Vec3 size) { return [size](Objects& o) { o.target.add_component<BoxCollider>().size = size; }; };
  auto capsule = [](int direction, float height) {
    return [=](Objects& o) {
      auto& c = o.target.add_component<CapsuleCollider>();
      c.direction = direction;
      c.height = height;
    };
  };
  const Case cases[] = {
      {"box size", box({2, 2, 2}),
       [](Objects& o) {
         o.target.get_component<BoxCollider>()->size = {2, 6, 2};
       },
       9, 7, false},
      {"box centre", box({2, 2, 2}),
       [](Objects& o) {
         o.target.get_component<BoxCollider>()->center = {0, 2, 0};
       },
       9, 7, false},
      {"sphere radius", [](Objects& o) { o.target.add_component<SphereCollider>(); },
       [](Objects& o) { o.target.get_component<SphereCollider>()->radius = 2; }, 9.5f, 8, false},
      {"capsule height", capsule(1, 2), [](Objects& o) { o.target.get_component<CapsuleCollider>()->height = 6; }, 9, 7,
       false},
      {"capsule direction", capsule(1, 2), [](Objects& o) { o.target.get_component<CapsuleCollider>()->direction = 0; },
       9, 9.5f, false},
      {"capsule radius", capsule(0, 4), [](Objects& o) { o.target.get_component<CapsuleCollider>()->radius = 1; }, 9.5f,
       9, false},
      {"mesh", [](Objects& o) { o.target.add_component<MeshCollider>(); },
       [](Objects& o) { o.target.get_component<MeshCollider>()->mesh = test::grid_mesh(10, 10, 5); }, kNoHit, 10,
       false},
      {"trigger flag", box({2, 2, 2}), [](Objects& o) { o.target.get_component<BoxCollider>()->set_trigger(true); }, 9,
       kNoHit, false},
      {"size before the first step", box({2, 2, 2}),
       [](Objects& o) {
         o.target.get_component<BoxCollider>()->size = {2, 6, 2};
       },
       9, 7, true, true},
      {"moved", box({2, 2, 2}),
       [](Objects& o) {
         o.target.transform().set_position({0, 3, 0});
       },
       9, 6, true},
      {"turned", box({6, 2, 2}),
       [](Objects& o) {
         o.target.transform().set_euler_angles({0, 0, 90});
       },
       9, 7, true},
      {"parent moved", box({2, 2, 2}),
       [](Objects& o) {
         o.parent.transform().set_position({0, 3, 0});
       },
       9, 6, true},
      {"parent scaled", box({2, 2, 2}),
       [](Objects& o) {
         o.parent.transform().set_local_scale({1, 3, 1});
       },
       9, 7, true},
      {"re-parented", box({2, 2, 2}), [](Objects& o) { o.target.transform().set_parent(&o.lift.transform(), false); },
       9, 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PhysicsScene s;
    Objects o{s.object("Target", {}), s.object("Parent", {}), s.object("Lift", {0, 3, 0})};
    o.target.transform().set_parent(&o.parent.transform(), false);
    c.build(o);
    if (!c.fresh) {
      s.steps(1);
      EXPECT_NEAR(drop(s), c.before, 1e-4f);
    }
    c.change(o);
    EXPECT_NEAR(drop(s), c.at_once ? c.after : c.before, 1e-4f);
    s.steps(1);
    EXPECT_NEAR(drop(s), c.after, 1e-4f);
    // Nothing is lost by steps without changes.
    s.steps(2);
    EXPECT_NEAR(drop(s), c.after, 1e-4f);
  }
}

}  // namespace
}  // namespace sw
