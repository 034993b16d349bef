// Tweening: short procedural motions of an object over time.
#pragma once

#include "platform/math.h"

namespace sw {

class Transform;

class Tweens {
 public:
  virtual ~Tweens() = default;
  // Shakes the object's position by up to `strength` on each axis for `duration` seconds, fading
  // out. The shake is an offset on top of whatever else moves the object, gone when it ends.
  // Scaled game time unless `real_time`.
  virtual void shake_position(Transform& target, float duration, Vec3 strength, bool real_time = false) = 0;
  // Ends the object's tweens now, taking their offsets back.
  virtual void kill(Transform& target) = 0;
  // Tweens running on the object.
  virtual int running(const Transform& target) const = 0;
};

}  // namespace sw
