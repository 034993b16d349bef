/*
 * Turns reports that arrive between frames into one steady view of keys, pointer, touches and
 * named buttons for a whole frame. Those reports wait in queues until begin_frame folds them into
 * the state that the const queries read, so it has to run once per frame, before game code asks.
 * Acceleration skips the queues and shows at once. Nothing here locks, so reports must not overlap
 * begin_frame.
 */
#include "engine/core/input_state.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {
struct KeyName {
  Key key;
  std::string_view name;
};
constexpr KeyName kKeyNames[] = {
    {Key::Escape, "Escape"},
    {Key::Space, "Space"},
    {Key::Left, "Left"},
    {Key::Right, "Right"},
    {Key::Up, "Up"},
    {Key::Down, "Down"},
    {Key::Backspace, "Backspace"},
    {Key::Return, "Return"},
    {Key::LeftShift, "LeftShift"},
    {Key::RightShift, "RightShift"},
    {Key::Tab, "Tab"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F3, "F3"},
    {Key::F4, "F4"},
    {Key::F5, "F5"},
    {Key::F6, "F6"},
    {Key::F7, "F7"},
    {Key::F8, "F8"},
    {Key::F9, "F9"},
    {Key::F10, "F10"},
    {Key::F11, "F11"},
    {Key::F12, "F12"},
    {Key::A, "A"},
    {Key::B, "B"},
    {Key::C, "C"},
    {Key::D, "D"},
    {Key::E, "E"},
    {Key::F, "F"},
    {Key::G, "G"},
    {Key::H, "H"},
    {Key::I, "I"},
    {Key::J, "J"},
    {Key::K, "K"},
    {Key::L, "L"},
    {Key::M, "M"},
    {Key::N, "N"},
    {Key::O, "O"},
    {Key::P, "P"},
    {Key::Q, "Q"},
    {Key::R, "R"},
    {Key::S, "S"},
    {Key::T, "T"},
    {Key::U, "U"},
    {Key::V, "V"},
    {Key::W, "W"},
    {Key::X, "X"},
    {Key::Y, "Y"},
    {Key::Z, "Z"},
    {Key::Num0, "0"},
    {Key::Num1, "1"},
    {Key::Num2, "2"},
    {Key::Num3, "3"},
    {Key::Num4, "4"},
    {Key::Num5, "5"},
    {Key::Num6, "6"},
    {Key::Num7, "7"},
    {Key::Num8, "8"},
    {Key::Num9, "9"},
};
}  // namespace

// The table matches case exactly, so "escape" gives None. The fallback for 'c' adds 2 to Key::A
// and lands on Key::C, which relies on the letter keys being consecutive in the enum.
Key key_from_name(std::string_view name) {
  for (const auto& k : kKeyNames)
    if (k.name == name) return k.key;
  // Single letters in either case.
  if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z')
    return static_cast<Key>(static_cast<int>(Key::A) + (name[0] - 'a'));
  return Key::None;
}

// The view points at a string literal, so it stays valid for the whole run.
std::string_view key_name(Key key) {
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  return "None";
}

void InputState::set_acceleration(Vec3 a) {
  // NaN is tested first because std::clamp would hand it back unchanged; infinities do clamp, and
  // 6 g becomes 4.
  auto held = [](float g) { return std::isnan(g) ? 0.0f : std::clamp(g, -kMaxAcceleration, kMaxAcceleration); };
  acceleration_ = {held(a.x), held(a.y), held(a.z)};
}

void InputState::press_key(Key k) {
  // Repeats are queued too; begin_frame ignores a press of a key already held.
  pending_.push_back({Event::KeyDown, k});
  reported_[index(k)] = true;
}

void InputState::release_key(Key k) {
  pending_.push_back({Event::KeyUp, k});
  reported_[index(k)] = false;
}

void InputState::report_touch(int finger, TouchPhase phase, Vec2 position, double now,
                              std::optional<double> event_time) {
  Touch t;
  t.finger_id = finger;
  t.phase = phase;
  t.position = position;
  t.time = event_time.value_or(now);
  auto it = fingers_.find(finger);
  // A Began report keeps its default deltas even if the finger id is still on record, so a new
  // touch never measures from an old one. delta_time compares frame clock values, not event_time:
  // reports at 1.00 and 1.02 give 0.02.
  if (phase != TouchPhase::Began && it != fingers_.end()) {
    t.delta_position = position - it->second.position;
    t.delta_time = static_cast<float>(now - it->second.last_report);
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
    fingers_.erase(finger);
  else
    fingers_[finger] = {position, now};
  pending_touches_.push_back(t);
}

void InputState::begin_frame() {
  // Latched here so that the cover cannot change in the middle of a frame.
  covered_ = covered_next_;
  down_.fill(false);
  up_.fill(false);
  pointer_down_ = pointer_up_ = false;
  // Replayed in order of arrival, so a key pressed and released between two frames sets both down_
  // and up_ and ends not held; a quick tap is not lost.
  for (const auto& p : pending_) {
    switch (p.event) {
      case Event::KeyDown:
        if (!held_[index(p.key)]) down_[index(p.key)] = true;
        held_[index(p.key)] = true;
        break;
      case Event::KeyUp:
        if (held_[index(p.key)]) up_[index(p.key)] = true;
        held_[index(p.key)] = false;
        break;
      case Event::PointerDown:
        if (!pointer_held_) pointer_down_ = true;
        pointer_held_ = true;
        break;
      case Event::PointerUp:
        if (pointer_held_) pointer_up_ = true;
        pointer_held_ = false;
        break;
    }
  }
  pending_.clear();
  buttons_ = std::move(pending_buttons_);
  // A moved-from vector has unspecified contents, hence the explicit clear.
  pending_buttons_.clear();
  // A finger that reported nothing new this frame stays on screen as stationary.
  std::vector<Touch> next;
  for (const auto& t : touches_) {
    // An ended touch has already been visible for one frame and is dropped now.
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    bool reported = std::any_of(pending_touches_.begin(), pending_touches_.end(),
                                [&](const Touch& p) { return p.finger_id == t.finger_id; });
    if (!reported) {
      Touch s = t;
      s.phase = TouchPhase::Stationary;
      s.delta_position = {};
      next.push_back(s);
    }
  }
  for (const auto& p : pending_touches_) next.push_back(p);
  touches_ = std::move(next);
  pending_touches_.clear();
}

// Opposite keys cancel to 0, and two keys for the same direction count once, so the result is -1,
// 0 or 1. Unknown names give 0.
float InputState::axis(std::string_view name) const {
  if (name == "Horizontal") {
    float v = 0;
    if (key(Key::Right) || key(Key::D)) v += 1;
    if (key(Key::Left) || key(Key::A)) v -= 1;
    return v;
  }
  if (name == "Vertical") {
    float v = 0;
    if (key(Key::Up) || key(Key::W)) v += 1;
    if (key(Key::Down) || key(Key::S)) v -= 1;
    return v;
  }
  return 0;
}

// Named presses last one frame, since begin_frame replaces buttons_.
bool InputState::button_down(std::string_view name) const {
  if (name == "Jump" && key_down(Key::Space)) return true;
  return std::find(buttons_.begin(), buttons_.end(), name) != buttons_.end();
}

}  // namespace sw
