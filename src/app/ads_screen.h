// Puts the ads sandbox's shown ads on screen over everything: banners at their size and place,
// full-screen ads with a close control that a click or touch works, rewarded ones with the
// countdown to their reward.
#pragma once

#include <memory>

#include "engine/core/system.h"
#include "platform/assets.h"
#include "platform/math.h"

namespace sw {

class Engine;
class Renderer;
class AdsSandbox;
struct OnScreenAd;

class AdsScreen : public EngineSystem {
 public:
  // Does nothing when the engine's ads SDK is not the sandbox.
  AdsScreen(Engine& engine, Renderer& renderer);
  // Clicks on close controls.
  void overlay() override;

  // Where the close control of a full-screen ad sits on a screen of that size (pixels, y down).
  static Rect close_rect(int screen_width, int screen_height);

 private:
  Engine& engine_;
  AdsSandbox* sandbox_ = nullptr;
  std::shared_ptr<Font> font_;  // null: the built-in line font
};

}  // namespace sw
