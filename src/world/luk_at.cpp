/*
 * Projects a point through the camera's transform and swaps in banda's height, so an unscaled
 * camera pitched down 60 degrees leaves the target 2.5 units ahead horizontally.
 */
#include "world/luk_at.h"

namespace sw {

void luk_at::describe(TypeBuilder<luk_at>& t) {
  t.field("banda", &luk_at::banda).field("cameras", &luk_at::cameras).field("fwd_cameras", &luk_at::fwd_cameras);
}

void luk_at::update() {
  if (!banda || !cameras) return;
  fwd_cameras = cameras->transform().transform_point({0, 0, 5});
  transform().set_position({fwd_cameras.x, banda->transform().position().y, fwd_cameras.z});
}

}  // namespace sw
