/*
 * Settles input once a frame: the old holder gets its tap before a new one is chosen, since
 * choosing overwrites holder_.
 */
#include "engine/core/overlays.h"

#include "engine/core/input_state.h"
#include "platform/screen.h"

namespace sw {

void Overlays::end_frame() {
  if (holder_ && input_.covered_release()) {
    Vec2 p = input_.mouse_position();
    // The y axis is flipped: on a screen 600 high, a y of 100 is tapped at 500.
    holder_->tap({p.x, static_cast<float>(screen_.height()) - p.y});
  }
  holder_ = nullptr;
  for (auto it = overlays_.rbegin(); it != overlays_.rend() && !holder_; ++it)
    if ((*it)->holds_input()) holder_ = it->get();
  input_.set_covered(holder_ != nullptr);
  covering_ = false;
  for (const auto& o : overlays_) covering_ = covering_ || o->covers_app();
}

}  // namespace sw
