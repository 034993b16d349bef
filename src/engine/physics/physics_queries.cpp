// Ray and sphere casts: Bullet's broadphase finds the candidates, exact geometry answers.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_state.h"

namespace sw {

namespace {

// A raycast is a sphere cast of radius 0. sphere_cast checks the input, brings the simulation up
// to date and asks Impl::cast, which gathers candidates by their bounds and hands their colliders
// to cast_collider. There the cast is moved into the collider's frame, tested exactly in double
// precision, and kept if it beats the best hit so far. A collider that the cast starts in is
// passed over, not reported at distance 0.
constexpr double kQueryReach = 1e6;  // an "infinite" cast ends here

cast::D3 to_d3(Vec3 v) { return {v.x, v.y, v.z}; }
cast::D3 to_d3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 to_btv(cast::D3 v) {
  return {static_cast<btScalar>(v.x), static_cast<btScalar>(v.y), static_cast<btScalar>(v.z)};
}
Vec3 to_vec(cast::D3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every collision object whose bounds the cast passes through.
struct CandidateCollector : btBroadphaseRayCallback {
  std::vector<const btCollisionObject*>& objects;
  CandidateCollector(const btVector3& from, const btVector3& to, std::vector<const btCollisionObject*>& out)
      : objects(out) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      // An axis the cast does not move along would divide by zero, so it gets a huge inverse.
      // Direction (0, 0, -1) gives BT_LARGE_FLOAT twice, then -1, and signs 0, 0, 1.
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return true;
  }
};

// Nearest triangle of a mesh under the cast; a mesh that the starting sphere touches is skipped.
struct TriangleCaster : btTriangleCallback {
  const cast::Cast& c;
  bool overlap = false;
  std::optional<cast::Contact> best;
  explicit TriangleCaster(const cast::Cast& cast_) : c(cast_) {}
  void processTriangle(btVector3* tri, int, int) override {
    // The callback cannot end Bullet's walk, so the remaining triangles are let through
    // unexamined.
    if (overlap) return;
    cast::D3 a = to_d3(tri[0]), b = to_d3(tri[1]), d = to_d3(tri[2]);
    if (cast::starts_on_triangle(c, a, b, d)) {
      overlap = true;
      return;
    }
    auto hit = cast::cast_triangle(c, a, b, d);
    if (hit && (!best || hit->distance < best->distance)) best = hit;
  }
};

// Shifting by a negative count or by 32 and more is undefined, so such layers match no mask. Layer
// 3 is bit 8: mask 12 includes it, mask 4 does not.
bool layer_in(int layer, int mask) { return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0; }

}  // namespace

void PhysicsWorld::Impl::cast_collider(const cast::Cast& c, int layer_mask, PhysicsCollider& s, const btTransform& pose,
                                       std::optional<QueryHit>& best) {
  if (!layer_in(s.component->game_object().layer(), layer_mask)) return;
  Frame frame(pose);
  // The frame only rotates and shifts, which keeps lengths, so radius and distances hold in both
  // spaces unconverted.
  cast::Cast local{frame.to_local(c.origin), frame.dir_to_local(c.dir), c.radius, c.max_distance};
  std::optional<cast::Contact> hit;
  switch (s.kind) {
    case ShapeKind::Box:
      if (cast::starts_in_box(local, s.half)) return;
      hit = cast::cast_box(local, s.half);
      break;
    case ShapeKind::Sphere:
      if (cast::starts_in_sphere(local, {}, s.radius)) return;
      hit = cast::cast_sphere(local, {}, s.radius);
      break;
    case ShapeKind::Capsule: {
      cast::D3 a, b;
      a.at(s.axis) = -s.half_segment;
      b.at(s.axis) = s.half_segment;
      if (cast::starts_in_capsule(local, a, b, s.radius)) return;
      hit = cast::cast_capsule(local, a, b, s.radius);
      break;
    }
    case ShapeKind::Mesh: {
      if (!s.mesh) return;
      TriangleCaster caster(local);
      btVector3 from = to_btv(local.origin), to = to_btv(local.at(local.max_distance));
      if (local.radius > 0) {
        btScalar r = static_cast<btScalar>(local.radius);
        // A plain ray would miss triangles that the sphere only brushes, so the tree is swept with
        // the box around it. The extra triangles this lets in are rejected by the exact test in
        // TriangleCaster.
        s.mesh->shape->performConvexcast(&caster, from, to, btVector3(-r, -r, -r), btVector3(r, r, r));
      } else {
        s.mesh->shape->performRaycast(&caster, from, to);
      }
      if (caster.overlap) return;
      hit = caster.best;
      break;
    }
  }
  if (!hit) return;
  // At equal distance the collider registered first wins, so the answer does not depend on the
  // order in which the broadphase reports candidates.
  if (best && (hit->distance > best->contact.distance ||
               (hit->distance == best->contact.distance && s.serial > best->collider->serial)))
    return;
  best = QueryHit{{hit->distance, frame.to_world(hit->point), cast::normalized(frame.dir_to_world(hit->normal))}, &s};
}

std::optional<QueryHit> PhysicsWorld::Impl::cast(const cast::Cast& c, int layer_mask, bool with_triggers,
                                                 const PhysicsBody* ignore) {
  btVector3 from = to_btv(c.origin), to = to_btv(c.at(c.max_distance));
  btScalar r = static_cast<btScalar>(c.radius);
  candidates_.clear();
  CandidateCollector candidates(from, to, candidates_);
  bullet_->broadphase.rayTest(from, to, candidates, btVector3(-r, -r, -r), btVector3(r, r, r));
  if (with_triggers)
    bullet_->trigger_broadphase.rayTest(from, to, candidates, btVector3(-r, -r, -r), btVector3(r, r, r));
  std::optional<QueryHit> best;
  for (const btCollisionObject* obj : candidates.objects) {
    if (obj->getUserIndex() == kBodyObject) {
      auto* b = static_cast<PhysicsBody*>(obj->getUserPointer());
      if (b == ignore) continue;
      // The broadphase knows a body only by its overall bounds, so each solid in the compound is
      // tested at its own pose. A child of -1 is not part of the compound.
      for (PhysicsCollider* s : b->solids)
        if (s->child >= 0) cast_collider(c, layer_mask, *s, obj->getWorldTransform() * s->local, best);
    } else {
      auto* s = static_cast<PhysicsCollider*>(obj->getUserPointer());
      // A trigger has its own collision object even when it moves with a body, so the ignored body
      // has to be checked here as well.
      if ((s->trigger() && !with_triggers) || (ignore && s->body == ignore)) continue;
      cast_collider(c, layer_mask, *s, obj->getWorldTransform(), best);
    }
  }
  return best;
}

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance, int layer_mask,
                           QueryTriggers triggers) {
  return sphere_cast(origin, 0, direction, hit, max_distance, layer_mask, triggers);
}

bool PhysicsWorld::sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float max_distance,
                               int layer_mask, QueryTriggers triggers) {
  hit = RaycastHit{};
  cast::D3 dir = to_d3(direction);
  double len = cast::length(dir);
  // The negated comparisons also catch NaN, for which len > 1e-12 is false. An infinite
  // max_distance passes and is cut to kQueryReach below.
  if (!finite(origin) || !(len > 1e-12) || !std::isfinite(len) || !(radius >= 0) || !std::isfinite(radius) ||
      !(max_distance >= 0))
    return false;
  // With a unit direction, distances come out in world units: (0, 0, -5) becomes (0, 0, -1) and
  // does not stretch the cast fivefold.
  cast::Cast c{to_d3(origin), dir * (1.0 / len), radius, std::min<double>(max_distance, kQueryReach)};
  // Has to come before the cast, or objects moved by the game since the last look would be hit at
  // their old place.
  impl_->sync(false);
  auto found = impl_->cast(c, layer_mask, triggers == QueryTriggers::Collide, nullptr);
  if (!found) return false;
  hit.point = to_vec(found->contact.point);
  hit.normal = to_vec(found->contact.normal);
  hit.distance = static_cast<float>(found->contact.distance);
  hit.collider = Ref<Collider>(found->collider->component);
  return true;
}

}  // namespace sw
