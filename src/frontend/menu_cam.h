// The menu camera: follows a look-at target on the menu rider and sends the rider and two
// companions back to the start once the target has passed the end of the slope.
#pragma once

#include "platform/object.h"

namespace sw {

class menu_cam : public Behaviour {
 public:
  static constexpr const char* type_name = "menu_cam";
  static void describe(TypeBuilder<menu_cam>& t);

  Ref<GameObject> lat;       // look-at target; its parent is the rider sent back to the start
  Ref<GameObject> lawaris1;  // first companion, reset with the rider
  Ref<GameObject> lawaris2;  // second companion
  Vec3 temp1;                // world position of lawaris1 at start
  Vec3 temp2;                // world position of lawaris2 at start
  Vec3 still_at;             // world pose at start: held when motion is reduced
  Quat still_rotation;

  void start() override;
  void update() override;
};

}  // namespace sw
