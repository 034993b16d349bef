// Turns SDL's input events into the engine's input state.
#pragma once

#include <SDL.h>

#include <map>
#include <optional>
#include <set>

#include "engine/host/tilt_emulator.h"
#include "platform/input.h"

namespace sw {

class InputState;

// The engine key for an SDL scancode; Key::None for keys the game does not know.
Key key_from_scancode(SDL_Scancode code);

class SdlInput {
 public:
  explicit SdlInput(InputState& input);
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // `point_scale`: drawable pixels per window point; `height`: drawable height in pixels.
  void handle(const SDL_Event& e, double now, float point_scale, int width, int height);
  // Once per frame before it runs: the tilt ramp, sensors and the head's turn rate.
  void update(float dt);
  // Focus lost: fingers and held keys let go, as a phone does when an app leaves.
  void release_all(double now);
  // The back key pressed and let go, as a phone's back button does (a browser's back).
  void tap_back_key();

  // Sensors the host reads itself (a browser's device motion), in the engine's axes; they stand
  // in for SDL's own, which a browser does not have.
  // A host's own accelerometer reading (a browser's device motion); the game then knows there is
  // an accelerometer, as it does for one SDL opens.
  void set_sensor_acceleration(Vec3 g);
  void set_sensor_rotation_rate(Vec3 degrees_per_second) { sensor_rate_ = degrees_per_second; }
  // Without an accelerometer, a finger held on the left or right half of the screen leans the
  // tilt as Left and Right do (a phone whose browser gives the game no motion sensors). Once a
  // finger has been on the screen, the game is told the player steers so.
  void set_touch_steering(bool on) { touch_steering_ = on; }
  // The host knows the device has a touch screen before a finger is on it.
  void set_touch_screen() { touched_ = true; }

 private:
  void key(SDL_Scancode code, bool down, bool repeat);
  void back_key(bool down);
  int finger_for(SDL_FingerID id);
  float touch_steer() const;
  void open_devices();
  void close_devices();

  InputState& input_;
  TiltEmulator tilt_;
  std::set<Key> held_;    // engine keys held down
  int back_sources_ = 0;  // Escape, Backspace, AC Back held: one back key
  struct Finger {
    int id;         // the engine's finger id
    Vec2 position;  // last reported, pixels, origin bottom-left
    float side;     // -1 on the screen's left half, 1 on its right
  };
  std::map<SDL_FingerID, Finger> fingers_;  // touch-screen fingers down
  bool mouse_down_ = false;                 // the left button acts as finger 0
  Vec2 mouse_;                              // pixels, origin bottom-left
  Vec2 mouse_drag_;                         // pixels moved with the button held this frame
  SDL_GameController* pad_ = nullptr;
  SDL_Sensor* accelerometer_ = nullptr;
  SDL_Sensor* gyroscope_ = nullptr;
  Vec3 gyro_rate_;                           // degrees per second, from the sensor
  std::optional<Vec3> sensor_acceleration_;  // g, the host's latest reading
  std::optional<Vec3> sensor_rate_;          // degrees per second, the host's latest reading
  bool touch_steering_ = false;
  bool touched_ = false;  // a finger has been on the screen: the player has a touch screen
};

}  // namespace sw
