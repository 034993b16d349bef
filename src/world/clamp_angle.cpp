#include "world/clamp_angle.h"

namespace sw {

void clamp_angle::describe(TypeBuilder<clamp_angle>& t) {
  t.field("angle_x", &clamp_angle::angle_x)
      .field("angle_y", &clamp_angle::angle_y)
      .field("min_x", &clamp_angle::min_x)
      .field("max_x", &clamp_angle::max_x)
      .field("min_y", &clamp_angle::min_y)
      .field("max_y", &clamp_angle::max_y);
}

void clamp_angle::clamp_now() {
  Transform& t = transform();
  Vec3 e = t.local_euler_angles();
  angle_x = e.x;
  angle_y = e.y;
  if (angle_y > 180) angle_y -= 360;
  if (angle_x > 180) angle_x -= 360;
  // Each write reads the angles afresh: the previous write may have changed how they read.
  e = t.local_euler_angles();
  t.set_local_euler_angles({clamp(angle_x, min_x, max_x), e.y, e.z});
  e = t.local_euler_angles();
  t.set_local_euler_angles({e.x, clamp(angle_y, min_y, max_y), e.z});
  e = t.local_euler_angles();
  t.set_local_euler_angles({e.x, e.y, 0});
}

}  // namespace sw
