#include "engine/host/device_motion.h"

namespace sw {

namespace {

constexpr float kStandardGravity = 9.80665f;  // m/s² in one g

// The reading's x and y along the screen's right and up: the phone's axes turned back by the
// screen angle, in whole quarter turns (screens turn no other way).
Vec3 on_screen(Vec3 v, int screen_angle) {
  int angle = (screen_angle % 360 + 360) % 360;  // window.orientation says -90 for 270
  switch ((angle + 45) / 90 % 4) {
    case 1:  // top to the left: the phone's right edge is up
      return {-v.y, v.x, v.z};
    case 2:
      return {-v.x, -v.y, v.z};
    case 3:  // top to the right
      return {v.y, -v.x, v.z};
    default:
      return v;
  }
}

}  // namespace

Vec3 acceleration_from_device(Vec3 reading, int screen_angle) {
  // A reading points away from the ground; gravity, which the engine reports, the other way.
  return on_screen(reading, screen_angle) * (-1 / kStandardGravity);
}

Vec3 rotation_rate_from_device(Vec3 rate, int screen_angle) {
  // The engine's z points into the screen: mirrored axes turn x and y the other way round.
  Vec3 s = on_screen(rate, screen_angle);
  return {-s.x, -s.y, s.z};
}

}  // namespace sw
