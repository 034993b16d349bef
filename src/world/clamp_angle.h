// Keeps its object's local pitch and yaw within limits and its roll at 0, whatever turned it.
#pragma once

#include "platform/object.h"

namespace sw {

class clamp_angle : public Behaviour {
 public:
  static constexpr const char* type_name = "clamp_angle";
  static void describe(TypeBuilder<clamp_angle>& t);

  float angle_x = 0;  // local pitch, wrapped to (-180, 180]
  float angle_y = 0;  // local yaw, likewise
  float min_x = 0;    // allowed local pitch, degrees
  float max_x = 0;
  float min_y = 0;  // allowed local yaw, degrees
  float max_y = 0;

  void start() override {}
  // Both: once in the physics step and again after the frame's per-frame work, so that a turn
  // made by another behaviour is undone before drawing.
  void fixed_update() override { clamp_now(); }
  void late_update() override { clamp_now(); }

 private:
  void clamp_now();
};

}  // namespace sw
