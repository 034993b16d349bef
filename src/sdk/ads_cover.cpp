/*
 * At the end of a frame, closes the topmost full-screen ad if a tap was released on the close
 * button, then tells the input state whether an ad still covers the screen.
 */
#include "sdk/ads_cover.h"

#include "engine/core/input_state.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "sdk/ads_sandbox.h"

namespace sw {

void AdsCover::frame_end() {
  auto sandbox = sandbox_.lock();
  if (!sandbox) return;
  close_on_tap(*sandbox);
  input_.set_covered(sandbox->full_screen_shown());
}

void AdsCover::close_on_tap(AdsSandbox& sandbox) {
  if (!input_.covered_release()) return;
  const int w = screen_.width(), h = screen_.height();
  Vec2 p = input_.mouse_position();
  // The rectangle's y axis runs the other way: at height 1080, mouse y 1000 becomes 80.
  if (!AdsSandbox::close_rect(w, h).contains({p.x, static_cast<float>(h) - p.y})) return;
  const double now = clock_.unscaled_time();
  std::vector<OnScreenAd> shown = sandbox.on_screen();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (!it->full_screen) continue;
    if (sandbox.close_shown(*it, now)) sandbox.close(it->id);
    return;  // the topmost one only
  }
}

}  // namespace sw
