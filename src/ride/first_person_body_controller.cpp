/*
 * Moves a rigidbody rider with forces: update() notes jump presses frame by frame, and
 * fixed_update() spends them in the physics step. Each step looks for the ground first, then takes
 * the target speed from the input, pushes along the ground and last settles drag, jump and sleep.
 * The order matters, since the push and the jump both rely on the ground found at the start of the
 * same step.
 */
#include "ride/first_person_body_controller.h"

#include <cmath>
#include <limits>

#include "platform/log.h"
#include "platform/time.h"
#include "ride/controller.h"

namespace sw {

namespace {
// So small that comparing against it amounts to asking whether the input is zero.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();  // smallest positive float
constexpr float kStickMaxSlope = 85;  // degrees; steeper hits do not hold the rider down
}  // namespace

void MovementSettings::describe(TypeBuilder<MovementSettings>& t) {
  t.field("ForwardSpeed", &MovementSettings::ForwardSpeed)
      .field("RunMultiplier", &MovementSettings::RunMultiplier)
      .field("RunKey", &MovementSettings::RunKey)
      .field("JumpForce", &MovementSettings::JumpForce)
      .field("SlopeCurveModifier", &MovementSettings::SlopeCurveModifier)
      .field("CurrentTargetSpeed", &MovementSettings::CurrentTargetSpeed)
      .field("m_Running", &MovementSettings::m_Running);
}

void MovementSettings::UpdateDesiredTargetSpeed(Vec2 input, const Input& keys) {
  if (input.length() < 0.00001f) return;
  // Sideways or backward input alone keeps the speed set last. Forward input starts again from
  // ForwardSpeed, so the run multiplier does not pile up from step to step.
  if (input.y > 0) {
    CurrentTargetSpeed = ForwardSpeed;
    if (keys.key(RunKey)) {
      CurrentTargetSpeed *= RunMultiplier;
      m_Running = true;
    } else {
      m_Running = false;
    }
  }
}

void AdvancedSettings::describe(TypeBuilder<AdvancedSettings>& t) {
  t.field("groundCheckDistance", &AdvancedSettings::groundCheckDistance)
      .field("stickToGroundHelperDistance", &AdvancedSettings::stickToGroundHelperDistance)
      .field("airControl", &AdvancedSettings::airControl);
}

void FirstPersonBodyController::describe(TypeBuilder<FirstPersonBodyController>& t) {
  t.field("asdf", &FirstPersonBodyController::asdf)
      .field("cam", &FirstPersonBodyController::cam)
      .field("movementSettings", &FirstPersonBodyController::movementSettings)
      .field("advancedSettings", &FirstPersonBodyController::advancedSettings)
      .field("m_RigidBody", &FirstPersonBodyController::m_RigidBody)
      .field("m_Capsule", &FirstPersonBodyController::m_Capsule)
      .field("m_GroundContactNormal", &FirstPersonBodyController::m_GroundContactNormal)
      .field("m_Jump", &FirstPersonBodyController::m_Jump)
      .field("m_PreviouslyGrounded", &FirstPersonBodyController::m_PreviouslyGrounded)
      .field("m_Jumping", &FirstPersonBodyController::m_Jumping)
      .field("m_IsGrounded", &FirstPersonBodyController::m_IsGrounded)
      .require({"cam"})
      .method("chootia", &FirstPersonBodyController::chootia);
}

void FirstPersonBodyController::start() {
  m_RigidBody = game_object().get_component<Rigidbody>();
  m_Capsule = game_object().get_component<CapsuleCollider>();
  if (!m_RigidBody || !m_Capsule)
    log().error("FirstPersonBodyController on " + game_object().path() + " needs a Rigidbody and a CapsuleCollider");
}

void FirstPersonBodyController::update() {
  // Gains one unit of speed per second at any frame rate, until the upper bound holds it.
  if (asdf)
    movementSettings.ForwardSpeed =
        clamp(movementSettings.ForwardSpeed + time().delta(), kForwardSpeedMin, kForwardSpeedMax);
  // The ride's controller says when its rider jumps (a replay jumps where its ride did).
  controller* run = game_object().get_component<controller>();
  const bool jump = run ? run->jumps_now() : input().button_down("Jump");
  // Held until fixed_update() clears it: a frame can pass without a physics step, and its press
  // would otherwise be lost.
  if (jump && !m_Jump) m_Jump = true;
}

// How far the cast sphere travels from the capsule's middle to its lower cap, plus the extra
// reach. A height of 2, a radius of 0.5 and an extra of 0.1 give 1 - 0.5 + 0.1 = 0.6.
float FirstPersonBodyController::probe_length(float extra) const {
  return (m_Capsule->height / 2 - m_Capsule->radius) + extra;
}

void FirstPersonBodyController::GroundCheck() {
  m_PreviouslyGrounded = m_IsGrounded;
  RaycastHit hit;
  if (physics().sphere_cast(transform().position(), m_Capsule->radius, Vec3::down(), hit,
                            probe_length(advancedSettings.groundCheckDistance))) {
    m_IsGrounded = true;
    m_GroundContactNormal = hit.normal;
  } else {
    m_IsGrounded = false;
    // With no ground the normal points up, so a push in the air stays level and counts as slope 0.
    m_GroundContactNormal = Vec3::up();
  }
  // A jump ends on the step that lands, not merely on a grounded one: just after take-off the cast
  // may still reach the ground.
  if (!m_PreviouslyGrounded && m_IsGrounded && m_Jumping) m_Jumping = false;
}

float FirstPersonBodyController::SlopeMultiplier() const {
  float angle = angle_between(m_GroundContactNormal, Vec3::up());
  return movementSettings.SlopeCurveModifier.evaluate(angle);
}

// Takes the part of the velocity along the surface normal away, so a rider who runs over an edge
// or crest follows the slope instead of flying off it.
void FirstPersonBodyController::StickToGroundHelper() {
  RaycastHit hit;
  if (physics().sphere_cast(transform().position(), m_Capsule->radius, Vec3::down(), hit,
                            probe_length(advancedSettings.stickToGroundHelperDistance))) {
    if (std::fabs(angle_between(hit.normal, Vec3::up())) < kStickMaxSlope)
      m_RigidBody->set_velocity(project_on_plane(m_RigidBody->velocity(), hit.normal));
  }
}

void FirstPersonBodyController::fixed_update() {
  if (!m_RigidBody || !m_Capsule) return;
  Rigidbody& body = *m_RigidBody;
  GroundCheck();
  Vec2 in = GetInput();
  movementSettings.UpdateDesiredTargetSpeed(in, input());

  if ((std::fabs(in.x) > kEpsilon || std::fabs(in.y) > kEpsilon) && (advancedSettings.airControl || m_IsGrounded)) {
    Vec3 forward = cam ? cam->transform().forward() : transform().forward();
    Vec3 right = cam ? cam->transform().right() : transform().right();
    Vec3 d = forward * in.y + right * in.x;
    // Normalized after the projection, so diagonal input or a steep slope does not change the
    // push's strength.
    d = project_on_plane(d, m_GroundContactNormal).normalized() * movementSettings.CurrentTargetSpeed;
    float target = movementSettings.CurrentTargetSpeed;
    // The impulse comes again on every step, so this check is what limits the speed. For a target
    // of 10, a body at 9 is pushed (81 < 100) and one at 10 is not. Vertical speed counts too.
    if (body.velocity().sqr_length() < target * target) body.add_force(d * SlopeMultiplier(), ForceMode::Impulse);
  }

  if (m_IsGrounded) {
    body.set_drag(kGroundDrag);
    if (m_Jump) {
      body.set_drag(0);
      Vec3 v = body.velocity();
      // Vertical speed is cleared first, so a jump gets the same lift whether the rider was moving
      // up or down.
      body.set_velocity({v.x, 0, v.z});
      body.add_force({0, movementSettings.JumpForce, 0}, ForceMode::Impulse);
      m_Jumping = true;
    } else if (!m_Jumping && std::fabs(in.x) < kEpsilon && std::fabs(in.y) < kEpsilon && body.velocity().length() < 1) {
      // A nearly still rider without input is put to sleep, which keeps it from creeping down a
      // slope.
      body.sleep();
    }
  } else {
    body.set_drag(0);
    if (m_PreviouslyGrounded && !m_Jumping) StickToGroundHelper();
  }
  // Cleared in the air as well, so a press in mid-flight is dropped and does not fire on landing.
  m_Jump = false;
}

}  // namespace sw
