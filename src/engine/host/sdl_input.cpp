/*
 * Turns SDL's keyboard, mouse, touch, gamepad and sensor events into calls on the engine's input
 * state. Events arrive one at a time through handle, while the sticks and the collected mouse drag
 * are read once a frame by take_stand_ins. What is down at the moment is remembered here (keys,
 * fingers, the mouse button and a count of back keys), so that release_all can let go of it and a
 * late or repeated release does nothing. The mouse and the first finger share touch 0 and the
 * pointer.
 */
#include "engine/host/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/input_state.h"
#include "engine/host/device_motion.h"

namespace sw {

namespace {

constexpr float kStickDeadZone = 0.15f;
// SDL's sensors report along the phone's axes; the game is played in landscape, the phone's
// top to the right.
constexpr int kSdlScreenAngle = 270;

// Reads an axis as -1 to 1, and 0 without a pad. What lies past the dead zone is stretched over
// the full range so that the value does not jump at its edge: 0.15 gives 0, 0.575 gives 0.5 and 1
// gives 1. The clamp catches SDL's lowest value, -32768, which falls just past -1.
float stick(SDL_GameController* pad, SDL_GameControllerAxis axis) {
  if (!pad) return 0;
  float v = SDL_GameControllerGetAxis(pad, axis) / 32767.0f;
  if (std::fabs(v) < kStickDeadZone) return 0;
  return clamp((v - std::copysign(kStickDeadZone, v)) / (1 - kStickDeadZone), -1.0f, 1.0f);
}

}  // namespace

// The three ranges rely on Key listing its letters, digits 1 to 9 and function keys in SDL's order
// without gaps: C is two past A in both. SDL puts 0 after 9, so it has its own case.
Key key_from_scancode(SDL_Scancode c) {
  if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (c - SDL_SCANCODE_A));
  if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Num1) + (c - SDL_SCANCODE_1));
  if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (c - SDL_SCANCODE_F1));
  switch (c) {
    case SDL_SCANCODE_0:
      return Key::Num0;
    case SDL_SCANCODE_ESCAPE:
      return Key::Escape;
    case SDL_SCANCODE_SPACE:
      return Key::Space;
    case SDL_SCANCODE_LEFT:
      return Key::Left;
    case SDL_SCANCODE_RIGHT:
      return Key::Right;
    case SDL_SCANCODE_UP:
      return Key::Up;
    case SDL_SCANCODE_DOWN:
      return Key::Down;
    case SDL_SCANCODE_BACKSPACE:
      return Key::Backspace;
    case SDL_SCANCODE_RETURN:
      return Key::Return;
    case SDL_SCANCODE_LSHIFT:
      return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return Key::RightShift;
    case SDL_SCANCODE_TAB:
      return Key::Tab;
    default:
      return Key::None;
  }
}

SdlInput::SdlInput(InputState& input) : input_(input) {
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as fingers, not as a mouse too
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // If the subsystems do not start, the device pointers stay null, and the code that uses them
  // checks for that.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR) == 0) open_devices();
}

// Devices are closed while their subsystems still run. Closing also writes to the input state,
// which must therefore outlive this object.
SdlInput::~SdlInput() {
  close_devices();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_SENSOR);
}

// Takes the first game controller and the first sensor of each kind; one that is already open is
// kept.
void SdlInput::open_devices() {
  for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
    if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
  for (int i = 0; i < SDL_NumSensors(); ++i) {
    SDL_SensorType type = SDL_SensorGetDeviceType(i);
    if (type == SDL_SENSOR_ACCEL && !accelerometer_) accelerometer_ = SDL_SensorOpen(i);
    if (type == SDL_SENSOR_GYRO && !gyroscope_) gyroscope_ = SDL_SensorOpen(i);
  }
  input_.set_has_accelerometer(accelerometer_ != nullptr);
}

void SdlInput::close_devices() {
  if (pad_) SDL_GameControllerClose(pad_);
  if (accelerometer_) SDL_SensorClose(accelerometer_);
  if (gyroscope_) SDL_SensorClose(gyroscope_);
  pad_ = nullptr;
  accelerometer_ = gyroscope_ = nullptr;
  input_.set_has_accelerometer(false);
}

void SdlInput::key(SDL_Scancode code, bool down, bool repeat) {
  // A repeat has no key-up of its own, so counting it would leave back_sources_ above zero after a
  // held Escape is let go.
  if (repeat) return;
  if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_BACKSPACE || code == SDL_SCANCODE_AC_BACK) {
    back_key(down);
    return;
  }
  Key k = key_from_scancode(code);
  if (k == Key::None) return;
  if (down) {
    // Only keys recorded here send a release, so a key-up that follows release_all is dropped.
    held_.insert(k);
    input_.press_key(k);
  } else if (held_.erase(k)) {
    input_.release_key(k);
  }
}

// Counts the sources holding the back key, so Escape goes down with the first and up with the
// last. With Escape and the pad's B both held the count is 2; letting go of one leaves 1 and sends
// nothing.
void SdlInput::back_key(bool down) {
  // Escape, Backspace and the phone's back button are one back key.
  if (down && back_sources_++ == 0) input_.press_key(Key::Escape);
  // The check against zero ignores releases that arrive after release_all has reset the count.
  if (!down && back_sources_ > 0 && --back_sources_ == 0) input_.release_key(Key::Escape);
}

// Maps SDL's finger id to a small number that stays the same while the finger is down. If fingers
// 0 and 1 are down and 0 lifts, the next finger gets 0 and the other remains 1.
int SdlInput::finger_for(int64_t id) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second.id;
  // The smallest id not in use, with 0 taken while the mouse button is down.
  for (int n = 0;; ++n) {
    bool used = n == 0 && mouse_down_;
    for (const auto& [device, f] : fingers_) used = used || f.id == n;
    if (!used) {
      fingers_[id] = {n, {}, {}};
      return n;
    }
  }
}

// Repairs incomplete sequences before reporting: a second Down first ends the old touch, a Move
// from an unknown finger begins one (as when a finger stays on the glass through release_all), and
// an unknown Up is dropped.
void SdlInput::finger(int64_t id, FingerChange change, Vec2 at, double now, double event_time, int width, int height) {
  auto known = fingers_.find(id);
  if (change == FingerChange::Down && known != fingers_.end()) {
    finger(id, FingerChange::Up, known->second.at, now, event_time, width, height);
    // The nested call erased the entry, so the old iterator is no longer valid.
    known = fingers_.end();
  }
  if (change == FingerChange::Move && known == fingers_.end()) change = FingerChange::Down;
  if (change == FingerChange::Up && known == fingers_.end()) return;
  if (change == FingerChange::Move && known->second.at == at) return;
  // The touch ends at its last reported place; the position that came with the Up is not used.
  if (change == FingerChange::Up) at = known->second.at;

  int n = finger_for(id);
  touched_ = true;
  // SDL gives fractions of the window from the top left: (0.25, 0.25) in 1280 by 800 becomes (320,
  // 600) from the bottom left.
  Vec2 p{at.x * width, static_cast<float>(height) - at.y * height};
  fingers_[id].at = at;
  // The pixel position is kept for release_all, which is not told the window's size.
  fingers_[id].position = p;
  TouchPhase phase = change == FingerChange::Down ? TouchPhase::Began
                     : change == FingerChange::Up ? TouchPhase::Ended
                                                  : TouchPhase::Moved;
  input_.report_touch(n, phase, p, now, event_time);
  if (n == 0) {  // the first finger is also the pointer, as on a phone
    input_.set_pointer(p);
    if (phase == TouchPhase::Began) input_.press_pointer();
    if (phase == TouchPhase::Ended) input_.release_pointer();
  }
  // Erased last, which frees the number for the next finger.
  if (phase == TouchPhase::Ended) fingers_.erase(id);
}

void SdlInput::handle(const SDL_Event& e, double now, float point_scale, int width, int height) {
  auto from_points = [&](int x, int y) {
    return Vec2{x * point_scale, static_cast<float>(height) - y * point_scale};  // bottom-left origin
  };
  auto seconds = [](Uint32 timestamp) { return timestamp / 1000.0; };  // SDL's are milliseconds
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key.keysym.scancode, e.type == SDL_KEYDOWN, e.key.repeat != 0);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouse_ = from_points(e.button.x, e.button.y);
      input_.set_pointer(mouse_);
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Skips a button state already known, such as the release that follows a cancel by
      // release_all.
      if (down == mouse_down_) break;
      mouse_down_ = down;
      if (down)
        input_.press_pointer();
      else
        input_.release_pointer();
      input_.report_touch(0, down ? TouchPhase::Began : TouchPhase::Ended, mouse_, now, seconds(e.button.timestamp));
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      Vec2 before = mouse_;
      mouse_ = from_points(e.motion.x, e.motion.y);
      input_.set_pointer(mouse_);
      if (mouse_down_) {
        input_.report_touch(0, TouchPhase::Moved, mouse_, now, seconds(e.motion.timestamp));
        // Adds up the movement in pixels until take_stand_ins collects it, as several motions may
        // come in one frame.
        mouse_drag_ += mouse_ - before;
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      FingerChange change = e.type == SDL_FINGERDOWN ? FingerChange::Down
                            : e.type == SDL_FINGERUP ? FingerChange::Up
                                                     : FingerChange::Move;
      finger(e.tfinger.fingerId, change, {e.tfinger.x, e.tfinger.y}, now, seconds(e.tfinger.timestamp), width, height);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // For an added pad, which is a device index; for a removed one it is an instance id, hence
      // the different lookup below.
      if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        pad_ = nullptr;
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_A && down) input_.press_button("Jump");
      if (e.cbutton.button == SDL_CONTROLLER_BUTTON_BACK || e.cbutton.button == SDL_CONTROLLER_BUTTON_B) back_key(down);
      break;
    }
    case SDL_SENSORUPDATE: {
      // At the fixed screen angle a reading of -9.80665 along the phone's y becomes +1 g on the
      // engine's x. The gyroscope's radians are turned into degrees first, as the conversion
      // expects.
      const float* d = e.sensor.data;
      // Metres per second squared, and radians per second about the device's axes.
      if (accelerometer_ && e.sensor.which == SDL_SensorGetInstanceID(accelerometer_))
        input_.set_acceleration(acceleration_from_device({d[0], d[1], d[2]}, kSdlScreenAngle));
      if (gyroscope_ && e.sensor.which == SDL_SensorGetInstanceID(gyroscope_))
        input_.set_rotation_rate(rotation_rate_from_device(Vec3{d[0], d[1], d[2]} * kRadToDeg, kSdlScreenAngle));
      break;
    }
    default:
      break;
  }
}

// Empties the drag as it reads it, so call it once a frame: a second call would return no drag.
StandIns SdlInput::take_stand_ins() {
  StandIns r;
  r.gyroscope = gyroscope_ != nullptr;
  r.stick = stick(pad_, SDL_CONTROLLER_AXIS_LEFTX);
  r.look_stick = {stick(pad_, SDL_CONTROLLER_AXIS_RIGHTX), stick(pad_, SDL_CONTROLLER_AXIS_RIGHTY)};
  r.drag = mouse_drag_;
  mouse_drag_ = {};
  return r;
}

// Each finger on the left half counts -1 and on the right +1, so two on the left still give -1. A
// covered input steers nothing.
float SdlInput::finger_steer() const {
  if (input_.covered()) return 0;
  float steer = 0;
  for (const auto& [device, f] : fingers_) steer += f.at.x < 0.5f ? -1.0f : 1.0f;
  return clamp(steer, -1.0f, 1.0f);  // both halves held: level
}

void SdlInput::rumble(float strength, double seconds) {
  if (!pad_) return;
  // Strength is limited to 0 to 1 and time to one second: 2.5 seconds rumbles for 1000 ms.
  const auto motor = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
  SDL_GameControllerRumble(pad_, motor, motor, static_cast<Uint32>(std::clamp(seconds, 0.0, 1.0) * 1000));
}

// Goes through the count, so while another source holds the back key this sends nothing.
void SdlInput::tap_back_key() {
  back_key(true);
  back_key(false);
}

// Touches end as Canceled, not Ended, which tells them apart from a finger that lifts. The records
// are cleared too, so releases that SDL delivers later find nothing to let go.
void SdlInput::release_all(double now) {
  for (const auto& [device, f] : fingers_) {
    input_.report_touch(f.id, TouchPhase::Canceled, f.position, now);
    if (f.id == 0) input_.release_pointer();
  }
  fingers_.clear();
  if (mouse_down_) {
    mouse_down_ = false;
    input_.release_pointer();
    input_.report_touch(0, TouchPhase::Canceled, mouse_, now);
  }
  for (Key k : held_) input_.release_key(k);
  held_.clear();
  if (back_sources_ > 0) input_.release_key(Key::Escape);
  back_sources_ = 0;
}

}  // namespace sw
