// The ride's sound switch: the sound preference and the pause decide the listener volume.
#pragma once

#include "platform/object.h"

namespace sw {

class audio_controller : public Behaviour {
 public:
  static constexpr const char* type_name = "audio_controller";
  static void describe(TypeBuilder<audio_controller>&) {}

  void start() override {}
  void update() override;
};

}  // namespace sw
