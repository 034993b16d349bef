// The ads sandbox's own views over the game, as a phone's ads SDK draws them: banners at their
// size and place, full-screen ads with their close control and, for the rewarded ones, the
// countdown to their reward. While a full-screen ad is up it holds the screen's clicks and
// touches (its close control works and the game underneath gets none) and covers the app, which
// stands still under it as under a phone SDK's full-screen ad.
#pragma once

#include <memory>

#include "platform/overlay.h"

namespace sw {

class AdsSandbox;
class Screen;
class Time;

class SandboxOverlay : public Overlay {
 public:
  SandboxOverlay(std::weak_ptr<AdsSandbox> sandbox, const Screen& screen, const Time& clock)
      : sandbox_(std::move(sandbox)), screen_(screen), clock_(clock) {}

  void draw(OverlayPainter& painter) override;
  bool holds_input() const override;
  bool covers_app() const override { return holds_input(); }
  void tap(Vec2 point) override;
  std::vector<OverlayControl> controls() const override;

 private:
  std::weak_ptr<AdsSandbox> sandbox_;
  const Screen& screen_;  // the engine's, like the clock
  const Time& clock_;
};

}  // namespace sw
