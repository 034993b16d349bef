// Raycast wheels: a suspension ray down the wheel's up axis, an implicit spring and damper, the
// motor and brake along the wheel's forward axis on the ground, and sideways grip.
#include <algorithm>
#include <cmath>

#include "engine/physics/physics_state.h"

namespace sw {

namespace {

constexpr float kGrip = 1.0f;  // sideways friction coefficient of a tyre

Vec3 to_vec(cast::D3 v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

}  // namespace

void PhysicsWorld::Impl::step_wheels(float dt) {
  struct Contact {
    WheelCollider* wheel;
    PhysicsBody* body;
    Vec3 origin;  // top of the suspension
    Vec3 up;
    float length;  // suspension travel plus radius
    QueryHit hit;
  };
  std::vector<Contact> contacts;
  for (WheelCollider* w : wheels_) {
    w->grounded_ = false;
    Rigidbody* rb = w->game_object().get_component_in_parent<Rigidbody>();
    PhysicsBody* b = rb ? rb->body_ : nullptr;
    if (!b || b->kinematic || !(w->radius > 0)) continue;
    const Transform& t = w->transform();
    Vec3 origin = t.transform_point(w->center);
    Vec3 up = t.up();
    float length = std::max(0.0f, w->suspension_distance) + w->radius;
    cast::Cast ray{{origin.x, origin.y, origin.z}, cast::normalized({-up.x, -up.y, -up.z}), 0, length};
    auto hit = cast(ray, kDefaultRaycastLayers, false, b);
    if (!hit) continue;
    w->grounded_ = true;
    contacts.push_back({w, b, origin, up, length, *hit});
  }
  for (const Contact& c : contacts) {
    int sharing = 0;
    for (const Contact& o : contacts) sharing += o.body == c.body;
    const btRigidBody& rigid = *c.body->rigid;
    Vec3 centre = from_bt(rigid.getWorldTransform().getOrigin());
    Vec3 arm = c.origin - centre;
    // The mass this wheel moves when it pushes along u: the body's, lessened by the turn a push
    // away from the centre gives, and split among the wheels on the ground.
    auto share = [&](Vec3 u) {
      btVector3 lever = to_bt(cross(arm, u)) * rigid.getAngularFactor();
      btScalar inverse = rigid.getInvMass() + lever.dot(rigid.getInvInertiaTensorWorld() * lever);
      return inverse > 0 ? 1.0f / (inverse * static_cast<float>(sharing)) : 0.0f;
    };
    Vec3 v = from_bt(rigid.getLinearVelocity()) + cross(from_bt(rigid.getAngularVelocity()), arm);
    const WheelCollider& w = *c.wheel;

    // Spring and damper, implicit in the step so that stiff settings on light bodies stay calm:
    // the closing speed is the one at the end of the step, after gravity and this force.
    float compression = c.length - static_cast<float>(c.hit.contact.distance);
    float closing = -dot(v, c.up);
    if (c.body->component->use_gravity()) closing -= dot(gravity, c.up) * dt;
    float damping = std::max(0.0f, w.damper) + std::max(0.0f, w.spring) * dt;
    float carried = share(c.up);
    float load = carried > 0
                     ? (std::max(0.0f, w.spring) * compression + damping * closing) / (1 + damping * dt / carried)
                     : 0.0f;
    load = std::max(0.0f, load);

    Vec3 normal = to_vec(c.hit.contact.normal);
    Vec3 forward = project_on_plane(w.transform().forward(), normal).normalized();
    Vec3 side = cross(normal, forward).normalized();
    float drive = w.motor_torque / w.radius;
    float along = dot(v, forward);
    // The brake stops the wheel at most, and slides beyond the tyre's grip; the motor is not
    // limited by grip, so a body pinned at a height above its springs' rest still drives.
    float brake =
        std::min({std::max(0.0f, w.brake_torque) / w.radius, std::fabs(along) * share(forward) / dt, kGrip * load});
    drive -= along > 0 ? brake : (along < 0 ? -brake : 0.0f);
    float grip = std::clamp(-dot(v, side) * share(side) / dt, -kGrip * load, kGrip * load);

    Vec3 f = c.up * load + forward * drive + side * grip;
    c.body->add_force(f, ForceMode::Force);
    c.body->add_torque(cross(arm, f), ForceMode::Force);
  }
}

}  // namespace sw
