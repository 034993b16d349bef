// Simple-mode look control: one tracked finger turns the object, in yaw or in limited pitch.
#pragma once

#include "platform/input.h"
#include "platform/object.h"

namespace sw {

enum class RotationAxes : int32_t {
  MouseXAndY = 0,  // pitch, like MouseY
  MouseX = 1,      // yaw about the own up axis
  MouseY = 2,      // pitch within minimumY..maximumY
};

class FPSMoseLook : public Behaviour {
 public:
  static constexpr const char* type_name = "FPSMoseLook";
  static void describe(TypeBuilder<FPSMoseLook>& t);

  static constexpr float kLowDensityDpi = 350;  // below it the drag is slower
  static constexpr float kLowDensitySensitivity = 1.65f;

  RotationAxes axes = RotationAxes::MouseXAndY;
  float sensitivity = 4;      // copied into sensitivityX/Y after every look step
  float sensitivityX = 0.5f;  // degrees of yaw per adjusted pixel
  float sensitivityY = 0.5f;  // degrees of pitch per adjusted pixel
  float minimumY = -80;
  float maximumY = 80;
  float rotationY = 0;        // accumulated pitch; the local pitch is its negative
  Rect touchZoneMouse;        // where a touch must begin, screen pixels from the top-left
  int32_t lastFingerId = -1;  // the tracked finger, -1 for none

  void awake() override;
  void update() override;

  virtual void MouseLook();
  // The touch's movement scaled from its own report interval to this frame's time.
  virtual Vec2 FixTouchDelta(const Touch& touch);
  virtual void Recoil(float amount) { rotationY += amount; }
};

}  // namespace sw
