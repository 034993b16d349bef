#include "engine/host/tilt_emulator.h"

#include <cmath>

namespace sw {

void TiltEmulator::update(float steer, float dt) {
  if (!(dt > 0)) return;
  float target = clamp(steer, -1.0f, 1.0f) * kFullTilt;
  // A critically damped follow: eases in and out, no overshoot, near the target after the ramp.
  const float omega = 4.0f / kRampTime;
  float step = std::min(dt, 1.0f / 240.0f);  // small steps keep the follow stable
  for (float left = dt; left > 0; left -= step) {
    float h = std::min(step, left);
    float accel = omega * omega * (target - x_) - 2 * omega * velocity_;
    velocity_ += accel * h;
    x_ += velocity_ * h;
  }
  x_ = clamp(x_, -kFullTilt, kFullTilt);
  if (std::fabs(target - x_) < 1e-4f && std::fabs(velocity_) < 1e-3f) {
    x_ = target;
    velocity_ = 0;
  }
}

Vec3 TiltEmulator::acceleration() const { return {x_, 0, -std::sqrt(std::max(0.0f, 1 - x_ * x_))}; }

}  // namespace sw
