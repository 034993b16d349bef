// A fox that runs after the rider along the ground, keeping near the rider's line.
#pragma once

#include "platform/object.h"
#include "platform/physics.h"

namespace sw {

class foxxx : public Behaviour {
 public:
  static constexpr const char* type_name = "foxxx";
  static void describe(TypeBuilder<foxxx>& t);

  Ref<GameObject> mard;  // the rider
  float dis = 0;         // rider z minus fox z, this frame
  float speed = 30;      // forward speed along world z, units per second
  RaycastHit Hit;        // the last ground ray

  void fixed_update() override;
  void update() override;
};

}  // namespace sw
