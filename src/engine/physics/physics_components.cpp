// The game-facing physics components: their reflection and the calls they pass to the simulation.
#include "engine/physics/physics_state.h"

namespace sw {

// Components keep their settings in their own fields and reach the simulation through body_ or
// state_, either of which may be null. Velocity setters store the value and also pass it on,
// whereas forces, torques and sleep calls are dropped when there is no body. The describe
// functions give the registry the fields by name, and the destructors take the component out of
// the world.
void register_physics_types(Registry& registry) {
  registry.add<Rigidbody>();
  registry.add<BoxCollider>();
  registry.add<SphereCollider>();
  registry.add<CapsuleCollider>();
  registry.add<MeshCollider>();
  registry.add<WheelCollider>();
}

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
  t.field("mass", &Rigidbody::mass_)
      .field("drag", &Rigidbody::drag_)
      .field("angular_drag", &Rigidbody::angular_drag_)
      .field("use_gravity", &Rigidbody::use_gravity_)
      .field("is_kinematic", &Rigidbody::is_kinematic_)
      .field("constraints", &Rigidbody::constraints_)
      .field("velocity", &Rigidbody::velocity_)
      .field("angular_velocity", &Rigidbody::angular_velocity_);
}

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // The PhysicsBody points back at this component with a raw pointer, so the world has to let go
  // of it first.
  if (body_) body_->world->forget(*this);
}

// Mass, kinematic and constraints reach the simulation at its next step or query.
void Rigidbody::set_mass(float m) { mass_ = m; }
void Rigidbody::set_is_kinematic(bool k) { is_kinematic_ = k; }
void Rigidbody::set_constraints(int c) { constraints_ = c; }

void Rigidbody::set_velocity(Vec3 v) {
  // Stored even when the simulation does not take it, as with no body or a kinematic one.
  velocity_ = v;
  if (body_) body_->set_velocity(v);
}

void Rigidbody::set_angular_velocity(Vec3 w) {
  angular_velocity_ = w;
  if (body_) body_->set_angular_velocity(w);
}

void Rigidbody::add_force(Vec3 f, ForceMode mode) {
  if (body_) body_->add_force(f, mode);
}

void Rigidbody::add_force_at_position(Vec3 f, Vec3 world_point, ForceMode mode) {
  if (!body_) return;
  body_->add_force(f, mode);
  // The lever arm runs from the object's position: a force (0, 3, 0) applied 2 units along X from
  // it adds a torque of (0, 0, 6). Sharing the mode keeps push and turn in the same units.
  body_->add_torque(cross(world_point - transform().position(), f), mode);
}

void Rigidbody::add_torque(Vec3 t, ForceMode mode) {
  if (body_) body_->add_torque(t, mode);
}

void Rigidbody::sleep() {
  if (!body_) return;
  body_->sleep();
  // A kinematic body ignores the sleep call, but the component's velocities are cleared all the
  // same.
  velocity_ = {};
  angular_velocity_ = {};
}

void Rigidbody::wake_up() {
  if (body_) body_->wake_up();
}

bool Rigidbody::is_sleeping() const { return body_ && body_->is_sleeping(); }

Collider::~Collider() {
  if (state_) state_->world->forget(*this);
}

void Collider::field_written() {
  if (state_) state_->settings_written();
}

Rigidbody* Collider::attached_rigidbody() const {
  // Once the collider has a state, the simulation's own attachment answers, and null means it has
  // no body. Only before that is the hierarchy searched.
  if (state_) return state_->body ? state_->body->component : nullptr;
  return game_object().get_component_in_parent<Rigidbody>();
}

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
  describe_common(t);
  t.field("center", &BoxCollider::center).field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
  describe_common(t);
  t.field("center", &SphereCollider::center).field("radius", &SphereCollider::radius);
}

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
  describe_common(t);
  t.field("center", &CapsuleCollider::center)
      .field("radius", &CapsuleCollider::radius)
      .field("height", &CapsuleCollider::height)
      .field("direction", &CapsuleCollider::direction);
}

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
  describe_common(t);
  t.field("mesh", &MeshCollider::mesh);
}

void WheelCollider::describe(TypeBuilder<WheelCollider>& t) {
  // Unlike the four shapes above, a wheel does not go through describe_common.
  t.field("center", &WheelCollider::center)
      .field("radius", &WheelCollider::radius)
      .field("suspension_distance", &WheelCollider::suspension_distance)
      .field("spring", &WheelCollider::spring)
      .field("damper", &WheelCollider::damper)
      .field("motor_torque", &WheelCollider::motor_torque)
      .field("brake_torque", &WheelCollider::brake_torque);
}

}  // namespace sw
