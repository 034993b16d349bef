// The analytics sender beside the ads service: hands the game's events to the analytics SDK.
#pragma once

#include <string>

#include "platform/object.h"

namespace sw {

class CustomEvents : public Behaviour {
 public:
  static constexpr const char* type_name = "CustomEvents";
  static void describe(TypeBuilder<CustomEvents>&) {}

  // An event without parameters ("SimpleMode", "VrMode").
  void CustomEvent(const std::string& event_);
  // An event with the one parameter "level_no" ("LevelCompleted", "LevelFailed").
  void LevelEvent(const std::string& event_, int value);
};

}  // namespace sw
