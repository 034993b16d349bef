// Input scripts: "T COMMAND ARGS" lines, T in seconds of the device's clock
// (real time, on under a full-screen ad, as a player's), '#' comments.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/input.h"

namespace sw {

struct ScriptEvent {
  enum class Kind { Tilt, Key, KeyDown, KeyUp, Tap, Touch, Button, Click, Background, Foreground, Quit };
  double t = 0;
  Kind kind = Kind::Quit;
  float x = 0, y = 0;  // tilt in g; tap and touch in screen pixels, origin top-left
  int finger = 0;
  TouchPhase phase = TouchPhase::Began;
  Key key = Key::None;
  std::string name;  // button or object name
  int line = 0;
};

// Events in time order (stable for equal times). On a bad line, nothing and error "line N: why".
std::optional<std::vector<ScriptEvent>> parse_script(const std::string& text, std::string& error);

}  // namespace sw
