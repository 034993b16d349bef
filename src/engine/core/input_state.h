// Input as the host reports it. Events arrive between frames; begin_frame makes them this
// frame's state.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace sw {

class InputState : public Input {
 public:
  // The most a phone's accelerometer reports, in g, each way on each axis.
  static constexpr float kMaxAcceleration = 4;

  // Host side, between frames.
  // Held to what a phone reports, whatever the source (a sensor, the keyboard's tilt, a
  // script); a component that is not a number reads as 0.
  void set_acceleration(Vec3 a);
  void set_has_accelerometer(bool present) { has_accelerometer_ = present; }
  void set_steers_by_touch(bool on) { steers_by_touch_ = on; }
  void set_rotation_rate(Vec3 r) { rotation_rate_ = r; }
  void press_key(Key k);
  void release_key(Key k);
  // Whether the key is down as reported so far, this frame's reports included: what leans a
  // desktop's tilt before the frame, whoever pressed the key (the keyboard or a script).
  bool key_reported_down(Key k) const { return reported_[index(k)]; }
  void press_button(std::string name) { pending_buttons_.push_back(std::move(name)); }
  void set_pointer(Vec2 position_bottom_left) { pointer_ = position_bottom_left; }
  void press_pointer() { pending_.push_back({Event::PointerDown, Key::None}); }
  void release_pointer() { pending_.push_back({Event::PointerUp, Key::None}); }
  // A touch report; movement and time since the finger's last report are derived from `now`,
  // the frame clock. `event_time` is the device's own time of it (SDL's or the browser's event
  // time, a script's line); without one it is `now`.
  void report_touch(int finger, TouchPhase phase, Vec2 position_bottom_left, double now,
                    std::optional<double> event_time = std::nullopt);
  // From the next frame on, something above the game covers the whole screen (a full-screen
  // ad): clicks and touches are its own and the game sees none. Keys still reach the game.
  void set_covered(bool covered) { covered_next_ = covered; }

  // Frame side.
  void begin_frame();

  Vec3 acceleration() const override { return acceleration_; }
  bool has_accelerometer() const override { return has_accelerometer_; }
  bool steers_by_touch() const override { return steers_by_touch_; }
  Vec3 rotation_rate() const override { return rotation_rate_; }
  std::span<const Touch> touches() const override {
    return covered_ ? std::span<const Touch>() : std::span<const Touch>(touches_);
  }
  bool key(Key k) const override { return held_[index(k)]; }
  bool key_down(Key k) const override { return down_[index(k)]; }
  bool key_up(Key k) const override { return up_[index(k)]; }
  float axis(std::string_view name) const override;
  bool button_down(std::string_view name) const override;
  bool button(std::string_view name) const override { return button_down(name); }
  bool mouse_button(int b) const override { return b == 0 && pointer_held_ && !covered_; }
  bool mouse_button_down(int b) const override { return b == 0 && pointer_down_ && !covered_; }
  bool mouse_button_up(int b) const override { return b == 0 && pointer_up_ && !covered_; }
  Vec2 mouse_position() const override { return pointer_; }
  // The cover's side: this frame is covered, and the click or touch that ended in it.
  bool covered() const { return covered_; }
  bool covered_release() const { return covered_ && pointer_up_; }

 private:
  enum class Event { KeyDown, KeyUp, PointerDown, PointerUp };
  struct Pending {
    Event event;
    Key key;
  };
  struct Finger {
    Vec2 position;
    double last_report = 0;
  };
  static size_t index(Key k) { return static_cast<size_t>(k); }
  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);

  Vec3 acceleration_;
  bool has_accelerometer_ = false;
  bool steers_by_touch_ = false;  // fingers on the screen's halves steer
  Vec3 rotation_rate_;            // degrees per second
  std::vector<Pending> pending_;
  std::vector<std::string> pending_buttons_;
  std::vector<Touch> pending_touches_;
  std::vector<Touch> touches_;
  std::map<int, Finger> fingers_;
  std::vector<std::string> buttons_;
  std::array<bool, kKeys> held_{}, down_{}, up_{};
  std::array<bool, kKeys> reported_{};  // down as reported so far, before the frame folds it in
  Vec2 pointer_;
  bool pointer_held_ = false, pointer_down_ = false, pointer_up_ = false;
  bool covered_ = false, covered_next_ = false;  // this frame's cover, and the next one's
};

}  // namespace sw
