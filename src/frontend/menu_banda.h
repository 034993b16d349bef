// The menu scene's rider: both wheels powered every physics step, held at a height above the
// ground below it.
#pragma once

#include "platform/object.h"
#include "platform/physics.h"

namespace sw {

class menu_banda : public Behaviour {
 public:
  static constexpr const char* type_name = "menu_banda";
  static void describe(TypeBuilder<menu_banda>& t);

  Ref<WheelCollider> front;
  Ref<WheelCollider> rear;
  float val = 0;   // motor torque of both wheels
  float val2 = 0;  // height above the ground point below the rider
  RaycastHit hit;  // this step's ground ray

  void start() override {}
  void fixed_update() override;
};

}  // namespace sw
