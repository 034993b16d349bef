// Player input as gathered at the start of each frame.
#pragma once

#include <span>
#include <string_view>

#include "platform/math.h"

namespace sw {

enum class Key : int {
  None,
  Escape,
  Space,
  Left,
  Right,
  Up,
  Down,
  Backspace,
  Return,
  LeftShift,
  RightShift,
  Tab,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Num0,
  Num1,
  Num2,
  Num3,
  Num4,
  Num5,
  Num6,
  Num7,
  Num8,
  Num9,
  Count
};
// "Escape", "Space", "Left", "F12", "A", ... ; Key::None for an unknown name.
Key key_from_name(std::string_view name);
std::string_view key_name(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int finger_id = 0;
  Vec2 position;         // pixels, origin bottom-left
  Vec2 delta_position;   // pixels since the last report
  float delta_time = 0;  // seconds since the last report
  TouchPhase phase = TouchPhase::Began;
  // Seconds on the device's own event clock when it was reported, however late the frame that
  // shows it: only the gap between two touches' times means anything.
  double time = 0;
};

class Input {
 public:
  virtual ~Input() = default;
  // Device acceleration in g; x is the sideways tilt of a phone held in landscape.
  virtual Vec3 acceleration() const = 0;
  // Whether a real accelerometer reports it; a desktop's acceleration comes from keys and sticks.
  virtual bool has_accelerometer() const = 0;
  // Whether the player steers by holding a finger on a half of the screen: a touch screen and
  // nothing to tilt (a phone's browser that gives the game no motion sensors).
  virtual bool steers_by_touch() const { return false; }
  // Rotation rate of the device in degrees per second about its x (pitch), y (yaw) and z (roll)
  // axes; zero when it has no gyroscope. A desktop host derives it from mouse drags and keys.
  virtual Vec3 rotation_rate() const { return {}; }
  virtual std::span<const Touch> touches() const = 0;
  int touch_count() const { return static_cast<int>(touches().size()); }
  const Touch& touch(int i) const { return touches()[static_cast<size_t>(i)]; }
  virtual bool key(Key k) const = 0;       // held
  virtual bool key_down(Key k) const = 0;  // went down this frame
  virtual bool key_up(Key k) const = 0;    // released this frame
  // Named axis in [-1, 1]; "Horizontal" follows Left/Right and A/D.
  virtual float axis(std::string_view name) const = 0;
  // Named button (e.g. "Jump") pressed this frame.
  virtual bool button_down(std::string_view name) const = 0;
  virtual bool button(std::string_view name) const = 0;
  // Pointer: button 0 is the primary (left mouse or first finger). Position in pixels, origin
  // bottom-left.
  virtual bool mouse_button(int b) const = 0;
  virtual bool mouse_button_down(int b) const = 0;
  virtual bool mouse_button_up(int b) const = 0;
  virtual Vec2 mouse_position() const = 0;
};

}  // namespace sw
