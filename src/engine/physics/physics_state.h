// The physics world's own state of bodies and colliders, over Bullet. Engine-internal.
#pragma once

#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/transform_observer.h"
#include "engine/physics/cast_geometry.h"
#include "engine/physics/physics_world.h"
#include "platform/physics.h"

namespace sw {

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 from_bt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat from_bt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform to_bt(Vec3 p, Quat q) { return btTransform(to_bt(q), to_bt(p)); }
// Bit-for-bit equality: the pose physics wrote versus the one the game set.
inline bool same_pose(const btTransform& a, const btTransform& b) {
  return a.getOrigin() == b.getOrigin() && a.getRotation() == b.getRotation();
}

// Broadphase groups of the simulation.
constexpr int kGroupDynamic = 1;
constexpr int kGroupStatic = 2;              // static colliders and kinematic bodies
constexpr int kOwnObject = 0;                // user index of a collider's own collision object
constexpr int kBodyObject = 1;               // user index of a body's rigid body
constexpr float kDefaultFriction = 0.7746f;  // Bullet multiplies the two: 0.6 for a pair

enum class ShapeKind { Box, Sphere, Capsule, Mesh };

// The collider settings a shape was built from; any difference rebuilds the shape.
struct ShapeSettings {
  Vec3 center;
  Vec3 size;
  float radius = 0;
  float height = 0;
  int direction = 1;
  const Mesh* mesh = nullptr;
  Vec3 scale;  // the object's lossy scale
  bool trigger = false;
  bool operator==(const ShapeSettings&) const = default;
};
ShapeSettings read_settings(const Collider& c, ShapeKind kind, Vec3 scale);

// Triangles of a mesh collider, scaled into the collider's frame, and their tree.
struct MeshShapeData {
  std::vector<btScalar> positions;  // x, y, z per vertex
  std::vector<int> indices;         // three per triangle
  std::unique_ptr<btTriangleIndexVertexArray> arrays;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
  std::unique_ptr<btTriangleInfoMap> edges;  // which edges are inside a flat or convex stretch
};

// Bullet's contact-added hook: contacts on a mesh's inner edges take the faces' normal, so
// that a body sliding over a flat mesh does not bump at every triangle edge.
bool smooth_mesh_contact(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                         const btCollisionObjectWrapper* w1, int part1, int index1);

// A collider's frame in double precision, for exact queries.
struct Frame {
  cast::D3 origin;
  double m[3][3];  // rotation, row-major: world = m * local + origin
  explicit Frame(const btTransform& t);
  cast::D3 to_local(cast::D3 p) const;
  cast::D3 dir_to_local(cast::D3 d) const;
  cast::D3 to_world(cast::D3 p) const;
  cast::D3 dir_to_world(cast::D3 d) const;
};

// Observes its component's transform: a move puts it on the world's list of colliders to look
// at, as a write of one of the component's settings does.
class PhysicsCollider final : public TransformObserver {
 public:
  const Transform* transform = nullptr;  // the component's
  uint64_t seen_version = 0;             // transform world_version the pose was taken from
  bool fresh = true;                     // not stepped yet: queries look at its settings too
  bool queued = false;                   // on the world's list of colliders to look at
  PhysicsWorld::Impl* world = nullptr;
  Collider* component = nullptr;
  uint64_t serial = 0;  // registration order: ties in queries and trigger order
  ShapeKind kind = ShapeKind::Box;
  ShapeSettings settings;
  std::unique_ptr<btCollisionShape> shape;  // null when there is nothing to collide with
  std::unique_ptr<MeshShapeData> mesh;      // a mesh collider's triangles instead of `shape`
  // Scaled dimensions for queries.
  cast::D3 half;            // box half extents
  double radius = 0;        // sphere and capsule radius
  double half_segment = 0;  // capsule: half the distance between its cap centres
  int axis = 1;             // capsule axis
  double volume = 0;        // for the body's inertia
  double min_extent = 0;    // smallest half dimension, for continuous collision

  PhysicsBody* body = nullptr;                // the body it moves with, if any
  int child = -1;                             // index in the body's compound shape; -1 when not part of it
  btTransform local;                          // pose relative to the body, centre included
  std::unique_ptr<btCollisionObject> object;  // own object: static solids and every trigger
  // Why the shape is empty; told once at the next step, when the game has filled its fields.
  const char* problem = nullptr;

  bool trigger() const { return settings.trigger; }
  btCollisionShape* collision_shape() const { return mesh ? mesh->shape.get() : shape.get(); }
  // World pose of the shape (centre included) from the object's transform.
  btTransform transform_pose() const;
  // Moved by the game or with a parent; a setting written.
  void pose_changed() override;
  void settings_written();
};

class PhysicsBody {
 public:
  PhysicsWorld::Impl* world = nullptr;
  Rigidbody* component = nullptr;
  uint64_t serial = 0;                        // registration order
  std::unique_ptr<btCompoundShape> compound;  // the solid colliders' shapes
  std::unique_ptr<btRigidBody> rigid;
  bool in_world = false;                   // added to the simulation (only not while being rebuilt)
  std::vector<PhysicsCollider*> solids;    // attached non-trigger colliders, in attach order
  std::vector<PhysicsCollider*> triggers;  // attached trigger colliders
  // Settings the simulation body was set up with.
  float mass = 1;
  bool kinematic = false;
  int constraints = kFreezeNone;
  uint64_t written_version = 0;  // transform world_version after physics last wrote or read it
  btTransform sweep_from;        // where this step's trigger sweep starts
  // Forces added since the last step, by mode.
  Vec3 force, impulse, acceleration, velocity_change;
  Vec3 torque, angular_impulse, angular_acceleration, angular_velocity_change;
  std::vector<uint64_t> overlaps;  // serials of triggers touched at the end of the last step, sorted

  bool dynamic() const { return !kinematic; }
  btVector3 linear_factor() const;
  btVector3 angular_factor() const;
  void set_velocity(Vec3 v);
  void set_angular_velocity(Vec3 w);
  void add_force(Vec3 f, ForceMode mode);
  void add_torque(Vec3 t, ForceMode mode);
  void sleep();
  void wake_up();
  bool is_sleeping() const;
  void clear_pending();
  bool has_pending() const;
};

// One query hit before it becomes a RaycastHit.
struct QueryHit {
  cast::Contact contact;  // in world space
  PhysicsCollider* collider = nullptr;
};

class PhysicsWorld::Impl {
 public:
  explicit Impl(Log& log);
  ~Impl();

  void add_component(Component& c);
  void remove_component(Component& c);
  void forget(Collider& c);
  void forget(Rigidbody& rb);

  // Transforms changed by the game since the last look into the simulation; with `settings`
  // also the colliders' shape settings (looked at once per step, and at queries for colliders
  // that have not seen a step yet or have moved).
  void sync(bool settings);
  // Puts a collider on the list of those sync looks at.
  void enqueue(PhysicsCollider& s);
  void step(float dt);

  // Nearest hit of the cast; colliders of `ignore` (a body) are skipped.
  std::optional<QueryHit> cast(const cast::Cast& c, int layer_mask, bool with_triggers, const PhysicsBody* ignore);

  Vec3 gravity{0, -9.81f, 0};

 private:
  // Bullet's default pools hold 4,096 contact manifolds and as many collision algorithms, some
  // 4 MB written up front; a scene needs a few dozen, and past its pool Bullet allocates.
  static btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
  }
  struct Bullet {
    btDefaultCollisionConfiguration config{pool_sizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Triggers live apart: the simulation step never walks them, only sweeps and tests do. Those
    // ask the broadphase tree directly, so it keeps no pairs: static triggers overlapping each
    // other would fill a pair cache that nothing ever cleans, and make every removal slow.
    btCollisionDispatcher trigger_dispatcher{&config};
    btNullPairCache trigger_pairs;
    btDbvtBroadphase trigger_broadphase{&trigger_pairs};
    btCollisionWorld triggers{&trigger_dispatcher, &trigger_broadphase, &config};
  };
  btCollisionWorld& world_of(const PhysicsCollider& s) {
    return s.trigger() ? bullet_->triggers : static_cast<btCollisionWorld&>(bullet_->world);
  }
  struct TriggerEnter {
    Ref<Rigidbody> body;
    Ref<Collider> trigger;
  };
  struct Touch {
    PhysicsCollider* trigger;
    btScalar fraction;  // when in the step it was first touched
  };
  struct ReachBall {  // holds one of a body's shapes all through the step
    cast::D3 centre;
    double radius;
  };

  void reset_bullet_if_empty();
  void add_collider(Collider& c, ShapeKind kind);
  void remove_collider(PhysicsCollider& s);
  void add_body(Rigidbody& rb);
  void remove_body(PhysicsBody& b);
  // Builds the shape and puts the collider into its body or into its own object.
  void build(PhysicsCollider& s);
  void make_shape(PhysicsCollider& s);
  void attach(PhysicsCollider& s, PhysicsBody& b);
  void detach(PhysicsCollider& s);
  void make_own_object(PhysicsCollider& s);
  void rebuild_body(PhysicsBody& b);
  btVector3 body_inertia(const PhysicsBody& b) const;
  btTransform local_in_body(const PhysicsCollider& s, const PhysicsBody& b) const;
  void sync_body(PhysicsBody& b);
  void sync_collider(PhysicsCollider& s);
  void refresh_collider(PhysicsCollider& s);
  void apply_forces(PhysicsBody& b, float dt);
  void write_back(PhysicsBody& b);
  void step_wheels(float dt);
  // Fills reach_ with the triggers the body's shapes may touch in this step; false when that
  // cannot be told (a mesh on either side) and every trigger is to be tested.
  bool triggers_within_reach(const PhysicsBody& b, const btTransform& to);
  void find_trigger_enters(PhysicsBody& b, std::vector<TriggerEnter>& out);
  void dispatch(const std::vector<TriggerEnter>& enters);
  void cast_collider(const cast::Cast& c, int layer_mask, PhysicsCollider& s, const btTransform& pose,
                     std::optional<QueryHit>& best);

  Log& log_;
  std::unique_ptr<Bullet> bullet_;
  std::vector<std::unique_ptr<PhysicsBody>> bodies_;         // in registration order
  std::vector<std::unique_ptr<PhysicsCollider>> colliders_;  // likewise
  std::vector<WheelCollider*> wheels_;
  // Colliders moved, rewritten, just built or with a problem to tell since sync last looked at
  // them; the rest need no look at all.
  std::vector<PhysicsCollider*> dirty_;
  std::vector<PhysicsCollider*> dirty_batch_;  // the list being looked at, swapped with dirty_
  std::vector<PhysicsCollider*> fresh_;        // colliders that have not seen a step yet
  // Working lists of the trigger tests and queries, kept so that a step allocates nothing.
  std::vector<PhysicsCollider*> reach_;
  std::vector<ReachBall> reach_balls_;
  std::vector<Touch> touched_;
  std::vector<uint64_t> now_;  // serials of the triggers a body touches at the end of the step
  std::vector<std::pair<PhysicsCollider*, btScalar>> sweep_hits_;
  std::vector<PhysicsCollider*> overlapping_;
  std::vector<TriggerEnter> enters_;
  std::vector<const btCollisionObject*> candidates_;  // a query's broadphase candidates
  uint64_t next_serial_ = 1;
};

}  // namespace sw
