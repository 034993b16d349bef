// The rider's motion: keeps it on the ground, drives it down the slope once told to, brakes it
// with drag and lets it jump. Its sideways position is the ride controller's: the steering holds
// it in the lane.
#pragma once

#include "platform/curve.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/physics.h"

namespace sw {

struct MovementSettings {
  static constexpr const char* type_name = "MovementSettings";
  static void describe(TypeBuilder<MovementSettings>& t);

  float ForwardSpeed = 8;   // target speed forward; held in 75..85 once driving
  float RunMultiplier = 2;  // on the target speed while RunKey is held
  Key RunKey = Key::LeftShift;
  float JumpForce = 30;                                                              // upward impulse
  AnimationCurve SlopeCurveModifier{{{-90, 1, 0, 0}, {0, 1, 0, 0}, {90, 0, 0, 0}}};  // drive factor by slope, degrees
  float CurrentTargetSpeed = 8;                                                      // target speed in use
  bool m_Running = false;  // RunKey was held at the last update

  void UpdateDesiredTargetSpeed(Vec2 input, const Input& keys);
};

struct AdvancedSettings {
  static constexpr const char* type_name = "AdvancedSettings";
  static void describe(TypeBuilder<AdvancedSettings>& t);

  float groundCheckDistance = 0.01f;         // probe below the capsule for the ground test
  float stickToGroundHelperDistance = 0.5f;  // probe below the capsule for ground sticking
  bool airControl = false;                   // drive also while airborne
};

class FirstPersonBodyController : public Behaviour {
 public:
  static constexpr const char* type_name = "FirstPersonBodyController";
  static void describe(TypeBuilder<FirstPersonBodyController>& t);

  static constexpr float kForwardSpeedMin = 75;
  static constexpr float kForwardSpeedMax = 85;
  static constexpr float kGroundDrag = 5;

  bool asdf = false;    // forward drive on, from "chootia"
  Ref<GameObject> cam;  // its forward and right axes give the drive direction
  MovementSettings movementSettings;
  AdvancedSettings advancedSettings;
  Ref<Rigidbody> m_RigidBody;
  Ref<CapsuleCollider> m_Capsule;
  Vec3 m_GroundContactNormal;  // under the rider, or world up when airborne
  bool m_Jump = false;         // a jump was asked for since the last physics step
  bool m_PreviouslyGrounded = false;
  bool m_Jumping = false;  // until the rider lands again
  bool m_IsGrounded = false;

  void chootia() { asdf = true; }

  void start() override;
  void update() override;
  void fixed_update() override;

  Vec2 GetInput() const { return asdf ? Vec2{0, 1} : Vec2{0, 0}; }
  float SlopeMultiplier() const;

 private:
  void GroundCheck();
  void StickToGroundHelper();
  float probe_length(float extra) const;
};

}  // namespace sw
