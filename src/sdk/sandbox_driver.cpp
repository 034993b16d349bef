#include "sdk/sandbox_driver.h"

#include "engine/core/input_state.h"
#include "platform/screen.h"
#include "platform/time.h"
#include "sdk/ads_sandbox.h"

namespace sw {

void AdsSandboxDriver::update() {
  auto sandbox = sandbox_.lock();
  if (!sandbox) return;
  sandbox->update();
  if (!input_) return;
  close_on_tap(*sandbox);
  bool full_screen = false;
  for (const OnScreenAd& ad : sandbox->on_screen()) full_screen = full_screen || ad.full_screen;
  input_->set_covered(full_screen);
}

void AdsSandboxDriver::close_on_tap(AdsSandbox& sandbox) {
  if (!input_->covered_release()) return;
  const int w = screen().width(), h = screen().height();
  Vec2 p = input_->mouse_position();
  if (!AdsSandbox::close_rect(w, h).contains({p.x, static_cast<float>(h) - p.y})) return;
  const double now = time().unscaled_time();
  std::vector<OnScreenAd> shown = sandbox.on_screen();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (!it->full_screen) continue;
    bool rewarded = it->format == AdFormat::Rewarded || it->format == AdFormat::RewardedInterstitial;
    if (rewarded && now - it->since < sandbox.options().dismiss) return;  // its X comes with the reward
    sandbox.close(it->id);
    return;  // the topmost one
  }
}

}  // namespace sw
