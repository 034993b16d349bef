// Bullet shapes and query dimensions from collider settings, and collider poses.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/physics/physics_state.h"
#include "platform/log.h"

namespace sw {

namespace {

constexpr float kMinExtent = 1e-4f;  // shapes never collapse to nothing
constexpr float kBoxMargin = 0.04f;  // Bullet's usual margin, kept inside the box
// Both faces count: course meshes may come wound either way.
constexpr int kEdgeFlags = BT_TRIANGLE_CONVEX_DOUBLE_SIDED | BT_TRIANGLE_CONCAVE_DOUBLE_SIDED;

// NaN and infinity become 0, which make_shape then raises to kMinExtent where a minimum applies;
// negative sizes and scales count by their magnitude.
float finite_abs(float v) { return std::isfinite(v) ? std::fabs(v) : 0.0f; }
Vec3 finite_abs(Vec3 v) { return {finite_abs(v.x), finite_abs(v.y), finite_abs(v.z)}; }

}  // namespace

// `kind` must match the component's real class, since the casts are unchecked. Fields that a kind
// does not use keep their defaults.
ShapeSettings read_settings(const Collider& c, ShapeKind kind, Vec3 scale) {
  ShapeSettings s;
  s.scale = scale;
  s.trigger = c.is_trigger();
  switch (kind) {
    case ShapeKind::Box: {
      const auto& b = static_cast<const BoxCollider&>(c);
      s.center = b.center;
      s.size = b.size;
      break;
    }
    case ShapeKind::Sphere: {
      const auto& sp = static_cast<const SphereCollider&>(c);
      s.center = sp.center;
      s.radius = sp.radius;
      break;
    }
    case ShapeKind::Capsule: {
      const auto& cap = static_cast<const CapsuleCollider&>(c);
      s.center = cap.center;
      s.radius = cap.radius;
      s.height = cap.height;
      s.direction = cap.direction;
      break;
    }
    case ShapeKind::Mesh:
      // A plain pointer that does not keep the mesh alive.
      s.mesh = static_cast<const MeshCollider&>(c).mesh.get().get();
      break;
  }
  return s;
}

Frame::Frame(const btTransform& t) {
  const btVector3& o = t.getOrigin();
  origin = {o.x(), o.y(), o.z()};
  btQuaternion q = t.getRotation();
  double x = q.x(), y = q.y(), z = q.z(), w = q.w();
  // The unit quaternion's rotation matrix, with the products formed in double. A quarter turn
  // about y (y = w = 0.7071) gives m[0][2] = 1 and m[2][0] = -1, so local x points to world -z.
  m[0][0] = 1 - 2 * (y * y + z * z);
  m[0][1] = 2 * (x * y - w * z);
  m[0][2] = 2 * (x * z + w * y);
  m[1][0] = 2 * (x * y + w * z);
  m[1][1] = 1 - 2 * (x * x + z * z);
  m[1][2] = 2 * (y * z - w * x);
  m[2][0] = 2 * (x * z - w * y);
  m[2][1] = 2 * (y * z + w * x);
  m[2][2] = 1 - 2 * (x * x + y * y);
}

// Multiplies by the transpose, which is a rotation's inverse. The frame holds no scale, so
// distances measured locally are also world distances.
cast::D3 Frame::dir_to_local(cast::D3 d) const {
  return {m[0][0] * d.x + m[1][0] * d.y + m[2][0] * d.z, m[0][1] * d.x + m[1][1] * d.y + m[2][1] * d.z,
          m[0][2] * d.x + m[1][2] * d.y + m[2][2] * d.z};
}
cast::D3 Frame::to_local(cast::D3 p) const { return dir_to_local(p - origin); }
cast::D3 Frame::dir_to_world(cast::D3 d) const {
  return {m[0][0] * d.x + m[0][1] * d.y + m[0][2] * d.z, m[1][0] * d.x + m[1][1] * d.y + m[1][2] * d.z,
          m[2][0] * d.x + m[2][1] * d.y + m[2][2] * d.z};
}
cast::D3 Frame::to_world(cast::D3 p) const { return dir_to_world(p) + origin; }

btTransform PhysicsCollider::transform_pose() const {
  const Transform& t = component->transform();
  Quat r = t.rotation();
  Vec3 p = t.position();
  // The centre is scaled before it is rotated: centre (1,0,0) under scale (2,1,1) lies 2 units
  // along the collider's turned x axis.
  if (settings.center != Vec3{}) p += r * scale(settings.center, settings.scale);
  return to_bt(p, r);
}

btTransform PhysicsWorld::Impl::local_in_body(const PhysicsCollider& s, const PhysicsBody& b) const {
  // Composed from local transforms only, so that the offset stays exact far from the origin.
  const Transform& body_t = b.component->transform();
  Vec3 p = s.settings.center;
  Quat q;
  const Transform* t = &s.component->transform();
  // Each step carries the point and rotation from one transform into its parent's space, stopping
  // at the body, so p ends in the body's own unscaled space.
  for (; t && t != &body_t; t = t->parent()) {
    p = t->local_position() + t->local_rotation() * scale(t->local_scale(), p);
    q = t->local_rotation() * q;
  }
  if (!t) return btTransform(to_bt(body_t.rotation())).inverseTimes(s.transform_pose());
  // On the body's own object the loop did not run and p is still the raw centre, so the collider's
  // scale applies. For a child the body's scale is still missing: centre 0.5, child scale 3 at
  // position 1 under a body of scale 2 gives (1 + 1.5) * 2 = 5.
  if (&s.component->transform() == &body_t)
    p = scale(s.settings.center, s.settings.scale);
  else
    p = scale(body_t.lossy_scale(), p);
  return to_bt(p, q.normalized());
}

// Builds the Bullet shape together with the dimensions used by queries, so both describe the same
// size. Old shapes go first; a mesh that cannot be used sets `problem` and leaves no shape.
void PhysicsWorld::Impl::make_shape(PhysicsCollider& s) {
  s.shape.reset();
  s.mesh.reset();
  s.problem = nullptr;
  Vec3 sc = finite_abs(s.settings.scale);
  switch (s.kind) {
    case ShapeKind::Box: {
      Vec3 half = scale(finite_abs(s.settings.size), sc) * 0.5f;
      // A flat box keeps a little thickness: size (1,2,0) at scale (2,1,1) gives half extents (1,
      // 1, 0.0001).
      half = {std::max(half.x, kMinExtent), std::max(half.y, kMinExtent), std::max(half.z, kMinExtent)};
      float smallest = std::min({half.x, half.y, half.z});
      auto box = std::make_unique<btBoxShape>(to_bt(half));
      // The margin is taken out of the half extents, so it must stay below the smallest one: a
      // half extent of 0.1 gets 0.025, while 1 gets the full 0.04.
      box->setMargin(std::min(kBoxMargin, smallest * 0.25f));
      s.shape = std::move(box);
      s.half = {half.x, half.y, half.z};
      s.volume = 8.0 * half.x * half.y * half.z;
      s.min_extent = smallest;
      break;
    }
    case ShapeKind::Sphere: {
      // A sphere cannot stretch, so the largest axis scale wins: radius 0.5 under (1,3,2) becomes
      // 1.5.
      float r = std::max(finite_abs(s.settings.radius) * std::max({sc.x, sc.y, sc.z}), kMinExtent);
      s.shape = std::make_unique<btSphereShape>(r);
      s.radius = r;
      s.volume = 4.0 / 3.0 * kPi * r * r * r;
      s.min_extent = r;
      break;
    }
    case ShapeKind::Capsule: {
      int axis = std::clamp(s.settings.direction, 0, 2);
      float along = axis == 0 ? sc.x : (axis == 1 ? sc.y : sc.z);
      float across = axis == 0 ? std::max(sc.y, sc.z) : (axis == 1 ? std::max(sc.x, sc.z) : std::max(sc.x, sc.y));
      float r = std::max(finite_abs(s.settings.radius) * across, kMinExtent);
      // `height` includes both caps while Bullet wants only the part between them. Radius 0.5 and
      // height 2 leave 1; height 0.8 leaves 0, which acts as a sphere.
      float cylinder = std::max(0.0f, finite_abs(s.settings.height) * along - 2 * r);
      if (axis == 0)
        s.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
      else if (axis == 1)
        s.shape = std::make_unique<btCapsuleShape>(r, cylinder);
      else
        s.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
      s.radius = r;
      s.half_segment = cylinder * 0.5;
      s.axis = axis;
      s.volume = kPi * r * r * cylinder + 4.0 / 3.0 * kPi * r * r * r;
      s.min_extent = r;
      break;
    }
    case ShapeKind::Mesh: {
      const Mesh* mesh = s.settings.mesh;
      const std::string& name = s.component->game_object().name();
      if (!mesh) {
        s.problem = "has no mesh";
        return;
      }
      auto data = std::make_unique<MeshShapeData>();
      // The signed scale, unlike the other shapes, so a negative one mirrors the mesh.
      const Vec3 sv = s.settings.scale;
      const size_t count = mesh->vertices.size();
      std::vector<bool> usable(count);  // a vertex out of float range would poison the tree
      for (size_t i = 0; i < count; ++i) {
        Vec3 p = scale(mesh->vertices[i].position, sv);
        usable[i] = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) &&
                    std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) < 1e7f;
        // The slot stays filled so that later vertices keep their indices; triangles using it are
        // dropped below.
        if (!usable[i]) p = {};
        data->positions.insert(data->positions.end(), {p.x, p.y, p.z});
      }
      size_t bad = 0;
      for (const auto& sub : mesh->submeshes) {
        // An incomplete triple at the end of a submesh is ignored.
        for (size_t i = 0; i + 2 < sub.size(); i += 3) {
          uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
          // The range checks must come first, since they guard the lookups in `usable`.
          if (a >= count || b >= count || c >= count || !usable[a] || !usable[b] || !usable[c]) {
            ++bad;
            continue;
          }
          data->indices.insert(data->indices.end(), {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
        }
      }
      if (bad > 0)
        log_.warning("MeshCollider on " + name + ": skipped " + std::to_string(bad) +
                     " triangles with a vertex index out of range or a vertex that is not a number");
      if (data->indices.empty()) {
        s.problem = "has no triangles";
        return;
      }
      // Bullet keeps pointers into these arrays and does not copy them. They must not grow from
      // here on, and must live as long as the shape; MeshShapeData holds them together.
      data->arrays = std::make_unique<btTriangleIndexVertexArray>(
          static_cast<int>(data->indices.size() / 3), data->indices.data(), static_cast<int>(3 * sizeof(int)),
          static_cast<int>(count), data->positions.data(), static_cast<int>(3 * sizeof(btScalar)));
      data->shape = std::make_unique<btBvhTriangleMeshShape>(data->arrays.get(), true, true);
      data->edges = std::make_unique<btTriangleInfoMap>();
      // Records how neighbouring triangles meet, and the shape keeps a pointer to the map.
      // smooth_mesh_contact relies on it.
      btGenerateInternalEdgeInfo(data->shape.get(), data->edges.get());
      s.mesh = std::move(data);
      // A triangle surface is given no volume or thickness.
      s.volume = 0;
      s.min_extent = 0;
      break;
    }
  }
}

// Corrects contact normals at edges shared by two triangles, where a body sliding over a flat
// surface could otherwise catch. The flagged object is passed as the mesh, with its own part and
// triangle index.
bool smooth_mesh_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                         const btCollisionObjectWrapper* w1, int part1, int index1) {
  auto smoothed = [](const btCollisionObjectWrapper* w) {
    return (w->getCollisionObject()->getCollisionFlags() & btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK) != 0;
  };
  if (smoothed(w0))
    btAdjustInternalEdgeContacts(cp, w0, w1, part0, index0, kEdgeFlags);
  else if (smoothed(w1))
    btAdjustInternalEdgeContacts(cp, w1, w0, part1, index1, kEdgeFlags);
  return false;
}

// Gives the collider a static object of its own. The object holds plain pointers to the shape and
// to `s`, so both must outlive it and `s` must not move.
void PhysicsWorld::Impl::make_own_object(PhysicsCollider& s) {
  btCollisionShape* shape = s.collision_shape();
  if (!shape) return;
  s.object = std::make_unique<btCollisionObject>();
  s.object->setCollisionShape(shape);
  // Set before the object is added, because the world computes its bounds on adding.
  s.object->setWorldTransform(s.transform_pose());
  s.object->setUserPointer(&s);
  s.object->setUserIndex(kOwnObject);
  s.object->setFriction(kDefaultFriction);
  s.object->setRestitution(0);
  int flags = s.object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
  // A trigger needs no edge smoothing even when it is a mesh, as its contacts push nothing.
  if (s.trigger())
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  else if (s.mesh)
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // see smooth_mesh_contact
  s.object->setCollisionFlags(flags);
  // Triggers live in a separate world, so they stay out of the one that holds the solid colliders,
  // where static objects are paired only with the dynamic group.
  if (s.trigger())
    bullet_->triggers.addCollisionObject(s.object.get());
  else
    bullet_->world.addCollisionObject(s.object.get(), kGroupStatic, kGroupDynamic);
  // Moved only by sync, which refreshes its bounds itself.
  s.object->forceActivationState(ISLAND_SLEEPING);
}

}  // namespace sw
