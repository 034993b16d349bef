// The overlays SDKs put over the game (ads), the last added on top. The renderer draws them above
// everything; at the end of each frame the click or touch that ended in a frame one of them held
// goes to it, and whether one holds the next frame's input (and covers the app in it) is decided
// then, so an overlay that came up anywhere in a frame (an update, a sequence, a GUI pass)
// already holds the next one.
#pragma once

#include <memory>
#include <vector>

#include "platform/overlay.h"

namespace sw {

class InputState;
class Screen;

class Overlays {
 public:
  Overlays(InputState& input, const Screen& screen) : input_(input), screen_(screen) {}

  // Kept as long as the engine.
  void add(std::shared_ptr<Overlay> overlay) { overlays_.push_back(std::move(overlay)); }
  // Bottom first.
  const std::vector<std::shared_ptr<Overlay>>& all() const { return overlays_; }
  bool empty() const { return overlays_.empty(); }

  void end_frame();
  // One of them covers the app in this frame, as decided at the end of the last one.
  bool covering() const { return covering_; }

 private:
  InputState& input_;  // the engine's, like the screen
  const Screen& screen_;
  std::vector<std::shared_ptr<Overlay>> overlays_;
  Overlay* holder_ = nullptr;  // the topmost one holding this frame's input, if any
  bool covering_ = false;
};

}  // namespace sw
