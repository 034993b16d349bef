// Keeps its object 5 units ahead of a camera, at the rider's height: a look-at target that
// follows where the camera points.
#pragma once

#include "platform/object.h"

namespace sw {

class luk_at : public Behaviour {
 public:
  static constexpr const char* type_name = "luk_at";
  static void describe(TypeBuilder<luk_at>& t);

  Ref<GameObject> banda;    // the rider; only its height is used
  Ref<GameObject> cameras;  // the camera whose view direction is followed
  Vec3 fwd_cameras;         // the point 5 units ahead of the camera, this frame

  void start() override {}
  void update() override;
};

}  // namespace sw
