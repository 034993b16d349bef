// The ads sandbox's own per-frame behaviour: runs the main-thread executor and due deliveries,
// and while a full-screen ad is up it takes the screen's clicks and touches (its close control
// works; the game underneath gets none), as an ad shown by a phone's SDK does.
#pragma once

#include <memory>

#include "platform/object.h"

namespace sw {

class AdsSandbox;
class InputState;

class AdsSandboxDriver : public Behaviour {
 public:
  static constexpr const char* type_name = "AdsSandboxDriver";
  static void describe(TypeBuilder<AdsSandboxDriver>&) {}

  void set_sandbox(std::weak_ptr<AdsSandbox> sandbox) { sandbox_ = std::move(sandbox); }
  void set_input(InputState* input) { input_ = input; }
  void update() override;

 private:
  void close_on_tap(AdsSandbox& sandbox);

  std::weak_ptr<AdsSandbox> sandbox_;
  InputState* input_ = nullptr;  // the engine's, which outlives the driver; null: no taps
};

}  // namespace sw
