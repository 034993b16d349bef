// Desktop stand-in for a phone's tilt: keys and a gamepad stick lean the accelerometer's x
// towards about ±0.6 g along a smooth ramp, and it settles back when they let go.
#pragma once

#include "platform/math.h"

namespace sw {

class TiltEmulator {
 public:
  static constexpr float kFullTilt = 0.6f;   // g, a firm sideways lean of a phone
  static constexpr float kRampTime = 0.25f;  // seconds from level to full tilt

  // `steer` in [-1, 1]: keys give -1, 0 or 1, a stick anything between.
  void update(float steer, float dt);
  float x() const { return x_; }
  // The whole reading of a phone held in landscape, tilted by x.
  Vec3 acceleration() const;

 private:
  float x_ = 0;
  float velocity_ = 0;  // g per second, for the eased ramp
};

}  // namespace sw
