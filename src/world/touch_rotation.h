// Turns its object by the primary pointer's movement while it is held.
#pragma once

#include "platform/object.h"

namespace sw {

class TouchRotation : public Behaviour {
 public:
  static constexpr const char* type_name = "TouchRotation";
  static void describe(TypeBuilder<TouchRotation>& t) {
    t.field("pre_tch", &TouchRotation::pre_tch)
        .field("tempX", &TouchRotation::tempX)
        .field("tempY", &TouchRotation::tempY)
        .field("sensitivity", &TouchRotation::sensitivity);
  }
  Vec2 pre_tch;           // pointer at the previous frame of the press; (0, 0) when not pressed
  float tempX = 0;        // accumulated pitch
  float tempY = 0;        // accumulated yaw
  float sensitivity = 0;  // degrees per pixel per second of frame time

  void update() override;
};

}  // namespace sw
