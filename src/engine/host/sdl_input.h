// Turns SDL's input events into the engine's input state, for each host that gets them (the
// desktop's window, the browser's page): keys, with Escape, Backspace and a phone's back as one
// back key; the left mouse button as finger 0 and the pointer; touch-screen fingers, the first of
// them the pointer too; a gamepad; motion sensors; and what stands in for them (the frame step's
// to write).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>

#include "engine/host/stand_in_motion.h"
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

  // `now`: the frame clock; `point_scale`: drawable pixels per window point; `width` and
  // `height`: the drawable's pixels.
  void handle(const SDL_Event& e, double now, float point_scale, int width, int height);

  enum class FingerChange { Down = 0, Move = 1, Up = 2 };  // as the page's touches number them
  // A touch-screen finger at `at`, 0..1 of the window from its top left; `event_time` is its
  // event's own time in seconds. SDL's finger events come this way, and a page's own touch
  // events may: a finger already down that goes down again was let go unseen, one that moves
  // unseen goes down, one let go unseen is no finger, and a move to where it was is none.
  void finger(int64_t id, FingerChange change, Vec2 at, double now, double event_time, int width, int height);

  // What stood in for motion since the last call: the gamepad's sticks, the mouse's drag, and
  // whether a gyroscope turns the head itself.
  StandIns take_stand_ins();
  // Fingers held on the screen's halves, -1 all on the left to 1 all on the right; 0 while
  // something covers the screen (a full-screen ad takes the fingers).
  float finger_steer() const;
  // A finger has been on the screen: the player has a touch screen.
  bool touched() const { return touched_; }

  // Focus lost: fingers and held keys let go, as a phone does when an app leaves.
  void release_all(double now);
  // The back key pressed and let go, as a phone's back button does (a browser's back).
  void tap_back_key();
  // The gamepad's rumble, both motors at the strength (0..1), where a gamepad is open.
  void rumble(float strength, double seconds);

 private:
  void key(SDL_Scancode code, bool down, bool repeat);
  void back_key(bool down);
  int finger_for(int64_t id);
  void open_devices();
  void close_devices();

  InputState& input_;
  std::set<Key> held_;    // engine keys held down
  int back_sources_ = 0;  // Escape, Backspace, AC Back held: one back key
  struct Finger {
    int id;         // the engine's finger id
    Vec2 at;        // last reported, 0..1 of the window from its top left
    Vec2 position;  // the same in pixels, origin bottom-left
  };
  std::map<int64_t, Finger> fingers_;  // touch-screen fingers down, by the device's id
  bool mouse_down_ = false;            // the left button acts as finger 0
  Vec2 mouse_;                         // pixels, origin bottom-left
  Vec2 mouse_drag_;                    // pixels moved with the button held since the last take
  SDL_GameController* pad_ = nullptr;
  SDL_Sensor* accelerometer_ = nullptr;
  SDL_Sensor* gyroscope_ = nullptr;
  bool touched_ = false;
};

}  // namespace sw
