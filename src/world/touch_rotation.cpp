/*
 * Adds pointer movement, scaled by frame time, to two angles while button 0 is held and writes
 * them as the local rotation.
 */
#include "world/touch_rotation.h"

#include "platform/input.h"
#include "platform/time.h"

namespace sw {

namespace {
constexpr float kZeroTolerance = 1e-10f;  // squared length below which a vector counts as (0, 0)
}

void TouchRotation::update() {
  if (input().mouse_button(0)) {
    Vec2 p = input().mouse_position();
    // A pre_tch near (0, 0) marks the first frame of a press, which only stores p; measuring from
    // there would make the object jump.
    if (pre_tch.sqr_length() >= kZeroTolerance) {
      float dt = time().delta();
      tempY += (p.x - pre_tch.x) * dt * sensitivity;
      tempX -= (p.y - pre_tch.y) * dt * sensitivity;
      transform().set_local_euler_angles({tempX, tempY, 0});
    }
    pre_tch = p;
  }
  if (input().mouse_button_up(0)) pre_tch = {};
}

}  // namespace sw
