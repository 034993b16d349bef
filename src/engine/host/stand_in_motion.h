// What stands in for a phone's motion where nothing tilts, once per frame before the game sees
// it: keys lean the tilt and turn the head whoever pressed them (the keyboard or a script, so a
// script plays as a person does), and so do a gamepad's sticks, a mouse drag and fingers held on
// the screen's halves. A host writes its real sensors' readings into the input state itself: a
// lean stands over the accelerometer's while it lasts, and a real gyroscope alone turns the head.
#pragma once

#include "engine/host/tilt_emulator.h"
#include "platform/math.h"

namespace sw {

class InputState;

// What a host's devices gave since the last frame that stands in for motion.
struct StandIns {
  float stick = 0;         // a gamepad's left stick across, -1 to 1; off centre it steers alone
  Vec2 look_stick{};       // its right stick: x turns the head, y nods it
  float finger_steer = 0;  // fingers held on the screen's halves, where they steer (-1 to 1)
  Vec2 drag{};             // pixels the mouse moved with its button held
  bool gyroscope = false;  // the host has a real one, which turns the head alone
};

class StandInMotion {
 public:
  // `dt`: the real seconds the coming frame stands for.
  void write(InputState& input, const StandIns& stand_ins, float dt);

 private:
  TiltEmulator tilt_;
  bool turning_ = false;  // the head was turned last frame: letting go stops it
};

}  // namespace sw
