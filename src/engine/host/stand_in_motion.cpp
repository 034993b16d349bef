#include "engine/host/stand_in_motion.h"

#include "engine/core/input_state.h"

namespace sw {

namespace {
constexpr float kDragDegreesPerPixel = 0.2f;  // head turn from a mouse drag
constexpr float kKeyTurnRate = 60;            // degrees per second from the arrow keys
}  // namespace

void StandInMotion::write(InputState& input, const StandIns& s, float dt) {
  auto held = [&](Key k) { return input.key_reported_down(k); };
  // Shift turns the arrow keys to looking around in VR; without it Left/Right steer.
  const bool shift = held(Key::LeftShift) || held(Key::RightShift);
  float steer = s.finger_steer;
  if (held(Key::Right) && !shift) steer += 1;
  if (held(Key::Left) && !shift) steer -= 1;
  if (held(Key::D)) steer += 1;
  if (held(Key::A)) steer -= 1;
  if (s.stick != 0) steer = s.stick;
  float before = tilt_.x();
  tilt_.update(steer, dt);
  // Level and still, the lean leaves the reading alone: a sensor's, a script's tilt or level.
  if (steer != 0 || before != 0 || tilt_.x() != 0) input.set_acceleration(tilt_.acceleration());

  if (s.gyroscope) {
    turning_ = false;
    return;
  }
  Vec3 rate;
  if (dt > 0) rate = Vec3{-s.drag.y, s.drag.x, 0} * (kDragDegreesPerPixel / dt);
  if (held(Key::Up)) rate.x -= kKeyTurnRate;
  if (held(Key::Down)) rate.x += kKeyTurnRate;
  if (shift && held(Key::Right)) rate.y += kKeyTurnRate;
  if (shift && held(Key::Left)) rate.y -= kKeyTurnRate;
  rate.x += s.look_stick.y * kKeyTurnRate;
  rate.y += s.look_stick.x * kKeyTurnRate;
  // Still, nothing turns the head: the rate is left alone, as the tilt is.
  const bool turning = rate != Vec3{};
  if (turning || turning_) input.set_rotation_rate(rate);
  turning_ = turning;
}

}  // namespace sw
