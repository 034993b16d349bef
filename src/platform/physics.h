// Rigid bodies, colliders, wheels and physics queries.
//
// Bodies follow their object's transform: a position written directly (steering, a course
// segment moved ahead) takes effect before the next physics step, and after each step the
// simulated pose is written back to the transform.
#pragma once

#include <limits>

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/watched.h"

namespace sw {

constexpr int kDefaultLayer = 0;
constexpr int kIgnoreRaycastLayer = 2;
constexpr int kAllLayers = ~0;
constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
constexpr float kInfinity = std::numeric_limits<float>::infinity();

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// Constraint bits of a rigid body.
enum Constraint : int {
  kFreezeNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezePosition = 14,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

class PhysicsBody;      // the engine's simulation state of a body; opaque to the game
class PhysicsCollider;  // the engine's state of a collider; likewise

class Rigidbody : public Component {
 public:
  static constexpr const char* type_name = "Rigidbody";
  static void describe(TypeBuilder<Rigidbody>& t);
  Rigidbody();
  ~Rigidbody() override;
  bool has_enabled_flag() const override { return false; }

  float mass() const { return mass_; }
  void set_mass(float m);
  // Each physics step scales the velocity by 1 / (1 + drag * step).
  float drag() const { return drag_; }
  void set_drag(float d) { drag_ = d; }
  float angular_drag() const { return angular_drag_; }
  void set_angular_drag(float d) { angular_drag_ = d; }
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool g) { use_gravity_ = g; }
  bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool k);
  int constraints() const { return constraints_; }
  void set_constraints(int c);

  Vec3 velocity() const { return velocity_; }
  void set_velocity(Vec3 v);
  Vec3 angular_velocity() const { return angular_velocity_; }  // radians per second
  void set_angular_velocity(Vec3 w);

  void add_force(Vec3 f, ForceMode mode = ForceMode::Force);
  void add_force_at_position(Vec3 f, Vec3 world_point, ForceMode mode = ForceMode::Force);
  void add_torque(Vec3 t, ForceMode mode = ForceMode::Force);
  void sleep();
  void wake_up();
  bool is_sleeping() const;

  PhysicsBody* body() const { return body_; }

 private:
  friend class PhysicsWorld;
  friend class PhysicsBody;
  float mass_ = 1;
  float drag_ = 0;
  float angular_drag_ = 0.05f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  int constraints_ = kFreezeNone;
  Vec3 velocity_;                // mirrored from the simulation after each step
  Vec3 angular_velocity_;        // likewise
  PhysicsBody* body_ = nullptr;  // owned by the physics world
};

// Shape settings (centre, size, radius, ...) and the object's scale may change at any time; the
// physics world picks the change up before its next step.
class Collider : public Component, public WatchedOwner {
 public:
  ~Collider() override;
  bool is_trigger() const { return is_trigger_; }
  void set_trigger(bool t) {
    is_trigger_ = t;
    field_written();
  }
  // The body this collider moves with (on its object or a parent), if any.
  Rigidbody* attached_rigidbody() const;

 protected:
  bool is_trigger_ = false;
  template <class T>
  static void describe_common(TypeBuilder<T>& t) {
    t.field("is_trigger", static_cast<bool T::*>(&T::is_trigger_));
  }

 private:
  friend class PhysicsWorld;
  void field_written() override;
  PhysicsCollider* state_ = nullptr;  // owned by the physics world while the collider is active
};

class BoxCollider : public Collider {
 public:
  static constexpr const char* type_name = "BoxCollider";
  static void describe(TypeBuilder<BoxCollider>& t);
  Watched<Vec3> center{*this};
  Watched<Vec3> size{*this, {1, 1, 1}};
};

class SphereCollider : public Collider {
 public:
  static constexpr const char* type_name = "SphereCollider";
  static void describe(TypeBuilder<SphereCollider>& t);
  Watched<Vec3> center{*this};
  Watched<float> radius{*this, 0.5f};
};

class CapsuleCollider : public Collider {
 public:
  static constexpr const char* type_name = "CapsuleCollider";
  static void describe(TypeBuilder<CapsuleCollider>& t);
  Watched<Vec3> center{*this};
  Watched<float> radius{*this, 0.5f};
  Watched<float> height{*this, 2.0f};  // end to end, caps included
  Watched<int> direction{*this, 1};    // axis: 0 x, 1 y, 2 z
};

// A static triangle mesh (course segments, terrain).
class MeshCollider : public Collider {
 public:
  static constexpr const char* type_name = "MeshCollider";
  static void describe(TypeBuilder<MeshCollider>& t);
  Watched<std::shared_ptr<Mesh>> mesh{*this};
};

// A wheel that carries its body along the ground: a suspension ray, a spring, motor and brake.
class WheelCollider : public Component {
 public:
  static constexpr const char* type_name = "WheelCollider";
  static void describe(TypeBuilder<WheelCollider>& t);
  Vec3 center;
  float radius = 0.5f;
  float suspension_distance = 0.3f;
  float spring = 35000;
  float damper = 4500;
  float motor_torque = 0;  // newton metres about the axle
  float brake_torque = 0;
  // Touched the ground in the last physics step.
  bool is_grounded() const { return grounded_; }

 private:
  friend class PhysicsWorld;
  bool grounded_ = false;
};

// A query's hit. Kept in behaviour fields between steps, so the collider is a Ref: it reads as
// empty once the collider is destroyed.
struct RaycastHit {
  static constexpr const char* type_name = "RaycastHit";
  static void describe(TypeBuilder<RaycastHit>& t) {
    t.field("point", &RaycastHit::point).field("normal", &RaycastHit::normal).field("distance", &RaycastHit::distance);
  }
  Vec3 point;
  Vec3 normal;         // surface normal at the point, facing the cast
  float distance = 0;  // travelled by the ray origin or the sphere's centre
  Ref<Collider> collider;
  GameObject* object() const { return collider ? &collider->game_object() : nullptr; }
  Transform* transform() const { return collider ? &collider->transform() : nullptr; }
  Rigidbody* rigidbody() const { return collider ? collider->attached_rigidbody() : nullptr; }
};

enum class QueryTriggers { Ignore, Collide };

class Physics {
 public:
  virtual ~Physics() = default;
  virtual Vec3 gravity() const = 0;
  virtual void set_gravity(Vec3 g) = 0;
  // Nearest hit along the ray (direction need not be unit length). A collider the ray starts
  // inside is not reported; triangle meshes answer from both sides.
  virtual bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float max_distance = kInfinity,
                       int layer_mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore) = 0;
  // Nearest hit of a sphere swept along the direction. A collider the sphere starts inside is
  // not reported.
  virtual bool sphere_cast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float max_distance = kInfinity,
                           int layer_mask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore) = 0;
};

}  // namespace sw
