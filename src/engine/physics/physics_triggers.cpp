// Trigger enters: a body's shapes swept over the step, so that a fast body cannot skip a thin
// trigger, plus an overlap test at the end of the step that keeps each body's set of touched
// triggers. A trigger that joins the set calls on_trigger_enter once.
//
// Both tests are Bullet's, and cost the same near a trigger as far from it; so first each of the
// body's shapes, in a ball that holds it all through the step, is measured against the triggers'
// own shapes, and the tests only look at the triggers within reach.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_state.h"

namespace sw {

namespace {

// Beyond Bullet's own tolerance (its sweeps stop short by up to 0.04) and float rounding far
// from the origin.
constexpr double kReachSlack = 0.1;
constexpr double kReachSlackPerUnit = 1e-4;

cast::D3 to_d3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

PhysicsCollider* trigger_of(const btBroadphaseProxy* proxy, const PhysicsBody* self) {
  auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  auto* s = static_cast<PhysicsCollider*>(obj->getUserPointer());
  return s->body == self ? nullptr : s;  // a body never enters its own triggers
}

// A trigger the tests should look at: not the body's own, and within reach when that is known.
bool wanted(const btBroadphaseProxy* proxy, const PhysicsBody* self, const std::vector<PhysicsCollider*>* within) {
  PhysicsCollider* s = trigger_of(proxy, self);
  return s && (!within || std::find(within->begin(), within->end(), s) != within->end());
}

struct SweepHits : btCollisionWorld::ConvexResultCallback {
  const PhysicsBody* self;
  const std::vector<PhysicsCollider*>* within;               // null: every trigger
  std::vector<std::pair<PhysicsCollider*, btScalar>>& hits;  // trigger, fraction of the step
  SweepHits(const PhysicsBody* s, const std::vector<PhysicsCollider*>* w,
            std::vector<std::pair<PhysicsCollider*, btScalar>>& out)
      : self(s), within(w), hits(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, self, within); }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
    hits.emplace_back(static_cast<PhysicsCollider*>(r.m_hitCollisionObject->getUserPointer()), r.m_hitFraction);
    return m_closestHitFraction;  // left at 1: every trigger along the way counts
  }
};

struct Overlaps : btCollisionWorld::ContactResultCallback {
  const PhysicsBody* self;
  const std::vector<PhysicsCollider*>* within;
  std::vector<PhysicsCollider*>& found;
  Overlaps(const PhysicsBody* s, const std::vector<PhysicsCollider*>* w, std::vector<PhysicsCollider*>& out)
      : self(s), within(w), found(out) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return wanted(proxy, self, within); }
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

struct Candidates : btBroadphaseAabbCallback {
  std::vector<PhysicsCollider*>& out;
  explicit Candidates(std::vector<PhysicsCollider*>& o) : out(o) {}
  bool process(const btBroadphaseProxy* proxy) override {
    out.push_back(
        static_cast<PhysicsCollider*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer()));
    return true;
  }
};

// Radius of a ball about the shape's centre that holds it, or a negative value for a mesh.
double bounding_radius(const PhysicsCollider& s) {
  switch (s.kind) {
    case ShapeKind::Box:
      return cast::length(s.half);
    case ShapeKind::Sphere:
      return s.radius;
    case ShapeKind::Capsule:
      return s.half_segment + s.radius;
    case ShapeKind::Mesh:
      break;
  }
  return -1;
}

// Distance from a world point to a trigger's shape (0 inside it), or a negative value for a mesh.
double distance_to(const PhysicsCollider& trigger, cast::D3 p) {
  Frame frame(trigger.object->getWorldTransform());
  cast::D3 local = frame.to_local(p);
  switch (trigger.kind) {
    case ShapeKind::Box:
      return cast::length(local - cast::closest_on_box(local, trigger.half));
    case ShapeKind::Sphere:
      return std::max(0.0, cast::length(local) - trigger.radius);
    case ShapeKind::Capsule: {
      cast::D3 a, b;
      a.at(trigger.axis) = -trigger.half_segment;
      b.at(trigger.axis) = trigger.half_segment;
      return std::max(0.0, cast::length(local - cast::closest_on_segment(local, a, b)) - trigger.radius);
    }
    case ShapeKind::Mesh:
      break;
  }
  return -1;
}

}  // namespace

bool PhysicsWorld::Impl::triggers_within_reach(const PhysicsBody& b, const btTransform& to) {
  reach_.clear();
  reach_balls_.clear();
  btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
  for (const PhysicsCollider* s : b.solids) {
    if (s->child < 0) continue;
    double r = bounding_radius(*s);
    if (r < 0) return false;  // a mesh moving with its body: no ball to measure with
    btVector3 from = (b.sweep_from * s->local).getOrigin(), end = (to * s->local).getOrigin();
    cast::D3 centre = to_d3((from + end) * 0.5f);
    r += 0.5 * cast::length(to_d3(end - from));
    double far = std::max({std::abs(centre.x), std::abs(centre.y), std::abs(centre.z)});
    r += kReachSlack + kReachSlackPerUnit * far;
    reach_balls_.push_back({centre, r});
    btVector3 c(static_cast<btScalar>(centre.x), static_cast<btScalar>(centre.y), static_cast<btScalar>(centre.z));
    btVector3 extent(static_cast<btScalar>(r), static_cast<btScalar>(r), static_cast<btScalar>(r));
    lo.setMin(c - extent);
    hi.setMax(c + extent);
  }
  if (reach_balls_.empty()) return true;  // nothing to sweep or test
  Candidates candidates(reach_);
  bullet_->trigger_broadphase.aabbTest(lo, hi, candidates);
  bool measured = true;
  std::erase_if(reach_, [&](PhysicsCollider* t) {
    if (t->body == &b) return true;
    for (const ReachBall& ball : reach_balls_) {
      double d = distance_to(*t, ball.centre);
      if (d < 0) measured = false;  // a mesh trigger: Bullet decides
      if (d <= ball.radius) return false;
    }
    return true;
  });
  return measured;
}

void PhysicsWorld::Impl::find_trigger_enters(PhysicsBody& b, std::vector<TriggerEnter>& out) {
  if (!b.in_world || (b.dynamic() && !b.rigid->isActive())) return;  // asleep: nothing changes
  const btTransform& to = b.rigid->getWorldTransform();
  // Null: look at every trigger.
  const std::vector<PhysicsCollider*>* within = triggers_within_reach(b, to) ? &reach_ : nullptr;
  touched_.clear();
  now_.clear();
  auto touch = [&](PhysicsCollider* s, btScalar f) {
    for (Touch& t : touched_)
      if (t.trigger == s) {
        t.fraction = std::min(t.fraction, f);
        return;
      }
    touched_.push_back({s, f});
  };
  bool any = !within || !within->empty();
  if (any && !same_pose(b.sweep_from, to)) {
    for (PhysicsCollider* s : b.solids) {
      if (s->child < 0 || s->kind == ShapeKind::Mesh) continue;
      sweep_hits_.clear();
      SweepHits sweep(&b, within, sweep_hits_);
      bullet_->triggers.convexSweepTest(static_cast<btConvexShape*>(s->shape.get()), b.sweep_from * s->local,
                                        to * s->local, sweep);
      for (auto& [trigger, fraction] : sweep_hits_) touch(trigger, fraction);
    }
  }
  if (any && b.compound->getNumChildShapes() > 0) {
    overlapping_.clear();
    Overlaps overlaps(&b, within, overlapping_);
    bullet_->triggers.contactTest(b.rigid.get(), overlaps);
    for (PhysicsCollider* s : overlapping_) {
      touch(s, 1);
      now_.push_back(s->serial);
    }
  }
  std::sort(now_.begin(), now_.end());
  std::erase_if(touched_, [&](const Touch& t) {
    return std::binary_search(b.overlaps.begin(), b.overlaps.end(), t.trigger->serial);
  });
  std::sort(touched_.begin(), touched_.end(), [](const Touch& x, const Touch& y) {
    return x.fraction != y.fraction ? x.fraction < y.fraction : x.trigger->serial < y.trigger->serial;
  });
  std::swap(b.overlaps, now_);
  for (const Touch& t : touched_) out.push_back({Ref<Rigidbody>(b.component), Ref<Collider>(t.trigger->component)});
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
