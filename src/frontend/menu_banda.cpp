#include "frontend/menu_banda.h"

namespace sw {

namespace {
constexpr float kGroundRay = 100;
}

void menu_banda::describe(TypeBuilder<menu_banda>& t) {
  t.field("front", &menu_banda::front)
      .field("rear", &menu_banda::rear)
      .field("val", &menu_banda::val)
      .field("val2", &menu_banda::val2)
      .field("hit", &menu_banda::hit);
}

void menu_banda::fixed_update() {
  if (front) front->motor_torque = val;
  if (rear) rear->motor_torque = val;
  Transform& self = transform();
  if (!physics().raycast(self.position(), Vec3::down(), hit, kGroundRay, kDefaultRaycastLayers)) return;
  // The hit's world height goes straight into the local height: the rider is a root object.
  Vec3 p = self.local_position();
  self.set_local_position({p.x, hit.point.y + val2, p.z});
}

}  // namespace sw
