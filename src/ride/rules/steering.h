// The steering law: the phone's sideways tilt moves the rider across the slope, and its inverse,
// the tilt that makes a wanted sideways speed.
#pragma once

#include <algorithm>
#include <cmath>

namespace sw {

inline constexpr float kTiltGain = 70;  // sideways speed per g² of tilt, world units per second

// The move a tilt of a g makes in dt seconds. The square keeps the tilt's sign and makes small
// tilts weak.
inline float sideways_move(float a, float dt) { return kTiltGain * dt * std::fabs(a) * a; }

// The tilt that steers at that many world units per second, held within the 1 g a phone reports
// either way.
inline float tilt_for(float sideways_speed) {
  return std::copysign(std::sqrt(std::min(std::fabs(sideways_speed), kTiltGain) / kTiltGain), sideways_speed);
}

}  // namespace sw
