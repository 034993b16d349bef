// Calls from a Rigidbody into its simulated body.
#include "engine/physics/physics_state.h"

namespace sw {

// Velocities go to the Bullet body at once, while forces and torques only add up, one vector per
// ForceMode, until a step takes them. Apart from clear_pending, the changes made here are ignored
// on a kinematic body. clear_pending and has_pending treat the eight vectors as one set, so a new
// mode has to be added to both.
btVector3 PhysicsBody::linear_factor() const {
  return {constraints & kFreezePositionX ? 0.0f : 1.0f, constraints & kFreezePositionY ? 0.0f : 1.0f,
          constraints & kFreezePositionZ ? 0.0f : 1.0f};
}

// With only kFreezeRotationY set this gives (1, 0, 1): turning about Y is scaled to nothing.
btVector3 PhysicsBody::angular_factor() const {
  return {constraints & kFreezeRotationX ? 0.0f : 1.0f, constraints & kFreezeRotationY ? 0.0f : 1.0f,
          constraints & kFreezeRotationZ ? 0.0f : 1.0f};
}

void PhysicsBody::set_velocity(Vec3 v) {
  if (!rigid || kinematic) return;
  rigid->setLinearVelocity(to_bt(v));
  // Bullet does not move a sleeping body, whatever its velocity, so a non-zero one has to wake it.
  if (v != Vec3{}) rigid->activate();
}

void PhysicsBody::set_angular_velocity(Vec3 w) {
  if (!rigid || kinematic) return;
  rigid->setAngularVelocity(to_bt(w));
  if (w != Vec3{}) rigid->activate();
}

void PhysicsBody::add_force(Vec3 f, ForceMode mode) {
  if (kinematic) return;
  switch (mode) {
    case ForceMode::Force:
      force += f;
      break;
    case ForceMode::Impulse:
      impulse += f;
      break;
    case ForceMode::VelocityChange:
      velocity_change += f;
      break;
    case ForceMode::Acceleration:
      acceleration += f;
      break;
  }
}

void PhysicsBody::add_torque(Vec3 t, ForceMode mode) {
  if (kinematic) return;
  switch (mode) {
    case ForceMode::Force:
      torque += t;
      break;
    case ForceMode::Impulse:
      angular_impulse += t;
      break;
    case ForceMode::VelocityChange:
      angular_velocity_change += t;
      break;
    case ForceMode::Acceleration:
      angular_acceleration += t;
      break;
  }
}

void PhysicsBody::sleep() {
  if (!rigid || kinematic) return;
  rigid->setActivationState(ISLAND_SLEEPING);
  rigid->setLinearVelocity(btVector3(0, 0, 0));
  rigid->setAngularVelocity(btVector3(0, 0, 0));
  // Forces added earlier would otherwise still be waiting at the next step.
  clear_pending();
}

void PhysicsBody::wake_up() {
  if (rigid && !kinematic) rigid->activate();
}

bool PhysicsBody::is_sleeping() const { return rigid && !kinematic && rigid->getActivationState() == ISLAND_SLEEPING; }

void PhysicsBody::clear_pending() {
  force = impulse = acceleration = velocity_change = {};
  torque = angular_impulse = angular_acceleration = angular_velocity_change = {};
}

// Forces of one mode that cancel exactly, such as (1, 0, 0) and (-1, 0, 0), count as nothing
// pending.
bool PhysicsBody::has_pending() const {
  Vec3 zero;
  return force != zero || impulse != zero || acceleration != zero || velocity_change != zero || torque != zero ||
         angular_impulse != zero || angular_acceleration != zero || angular_velocity_change != zero;
}

}  // namespace sw
