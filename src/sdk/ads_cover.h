// While a full-screen ad of the sandbox is up it has the screen's clicks and touches, as one shown
// by a phone's SDK does: its close control works and the game underneath gets none. Decided at the
// end of every frame, so an ad that came up anywhere in a frame (an update, a sequence, a click
// handler of the GUI passes) already holds the next frame's input.
#pragma once

#include <memory>

#include "engine/core/system.h"

namespace sw {

class AdsSandbox;
class InputState;
class Screen;
class Time;

class AdsCover : public EngineSystem {
 public:
  AdsCover(std::weak_ptr<AdsSandbox> sandbox, InputState& input, const Screen& screen, const Time& clock)
      : sandbox_(std::move(sandbox)), input_(input), screen_(screen), clock_(clock) {}

  void frame_end() override;

 private:
  void close_on_tap(AdsSandbox& sandbox);

  std::weak_ptr<AdsSandbox> sandbox_;
  InputState& input_;  // the engine's, like the screen and the clock
  const Screen& screen_;
  const Time& clock_;
};

}  // namespace sw
