// Trigger enters: a body's shapes swept over the step, so that a fast body cannot skip a thin
// trigger, plus an overlap test at the end of the step that keeps each body's set of touched
// triggers. A trigger that joins the set calls on_trigger_enter once.
#include <algorithm>

#include "engine/physics/physics_state.h"

namespace sw {

namespace {

PhysicsCollider* trigger_of(const btBroadphaseProxy* proxy, const PhysicsBody* self) {
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* s = static_cast<PhysicsCollider*>(obj->getUserPointer());
  return s->body == self ? nullptr : s;  // a body never enters its own triggers
}

struct SweepHits : btCollisionWorld::ConvexResultCallback {
  const PhysicsBody* self;
  std::vector<std::pair<PhysicsCollider*, btScalar>> hits;  // trigger, fraction of the step
  explicit SweepHits(const PhysicsBody* s) : self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return trigger_of(proxy, self) != nullptr; }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits.emplace_back(static_cast<PhysicsCollider*>(r.m_hitCollisionObject->getUserPointer()), r.m_hitFraction);
    return m_closestHitFraction;  // left at 1: every trigger along the way counts
  }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  const PhysicsBody* self;
  std::vector<PhysicsCollider*> found;
  explicit Overlaps(const PhysicsBody* s) : self(s) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return trigger_of(proxy, self) != nullptr; }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    if (cp.getDistance() > 0) return 0;
    const btCollisionObject* other =
        w0->getCollisionObject() == self->rigid.get() ? w1->getCollisionObject() : w0->getCollisionObject();
    auto* s = static_cast<PhysicsCollider*>(other->getUserPointer());
    if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
    return 0;
  }
};

}  // namespace

void PhysicsWorld::Impl::find_trigger_enters(PhysicsBody& b, std::vector<TriggerEnter>& out) {
  if (!b.in_world || (b.dynamic() && !b.rigid->isActive())) return;  // asleep: nothing changes
  struct Touch {
    PhysicsCollider* trigger;
    btScalar fraction;  // when in the step it was first touched
  };
  std::vector<Touch> touched;
  auto touch = [&](PhysicsCollider* s, btScalar f) {
    for (Touch& t : touched)
      if (t.trigger == s) {
        t.fraction = std::min(t.fraction, f);
        return;
      }
    touched.push_back({s, f});
  };
  const btTransform& to = b.rigid->getWorldTransform();
  if (!same_pose(b.sweep_from, to)) {
    for (PhysicsCollider* s : b.solids) {
      if (s->child < 0 || s->kind == ShapeKind::Mesh) continue;
      SweepHits sweep(&b);
      bullet_->triggers.convexSweepTest(static_cast<btConvexShape*>(s->shape.get()), b.sweep_from * s->local,
                                        to * s->local, sweep);
      for (auto& [trigger, fraction] : sweep.hits) touch(trigger, fraction);
    }
  }
  std::vector<uint64_t> now;
  if (b.compound->getNumChildShapes() > 0) {
    Overlaps overlaps(&b);
    bullet_->triggers.contactTest(b.rigid.get(), overlaps);
    for (PhysicsCollider* s : overlaps.found) {
      touch(s, 1);
      now.push_back(s->serial);
    }
  }
  std::sort(now.begin(), now.end());
  std::erase_if(touched, [&](const Touch& t) {
    return std::binary_search(b.overlaps.begin(), b.overlaps.end(), t.trigger->serial);
  });
  std::sort(touched.begin(), touched.end(), [](const Touch& x, const Touch& y) {
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.trigger->serial < y.trigger->serial;
  });
  b.overlaps = std::move(now);
  for (const Touch& t : touched) out.push_back({Ref<Rigidbody>(b.component), Ref<Collider>(t.trigger->component)});
}

void PhysicsWorld::Impl::dispatch(const std::vector<TriggerEnter>& enters) {
  for (const TriggerEnter& e : enters) {
    Rigidbody* body = e.body.get();
    Collider* trigger = e.trigger.get();
    if (!body || !trigger || !trigger->is_active_and_enabled()) continue;
    // A handler may add, remove or deactivate components: work from references.
    std::vector<Ref<Behaviour>> targets;
    for (const auto& c : body->game_object().components())
      if (auto* behaviour = dynamic_cast<Behaviour*>(c.get())) targets.emplace_back(*behaviour);
    for (const Ref<Behaviour>& target : targets) {
      Behaviour* behaviour = target.get();
      Collider* other = e.trigger.get();
      if (!other) break;
      if (behaviour && behaviour->is_active_and_enabled()) behaviour->on_trigger_enter(*other);
    }
  }
}

}  // namespace sw
