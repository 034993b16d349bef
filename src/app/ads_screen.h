// Puts the ads sandbox's shown ads on screen over everything: banners at their size and place,
// full-screen ads with their close control (the sandbox's driver takes the taps on it), rewarded
// ones with the countdown to their reward.
#pragma once

#include <memory>

#include "platform/assets.h"
#include "platform/math.h"

namespace sw {

class Engine;
class Renderer;
class AdsSandbox;
struct OnScreenAd;

class AdsScreen {
 public:
  // Does nothing when the engine's ads SDK is not the sandbox.
  AdsScreen(Engine& engine, Renderer& renderer);

 private:
  Engine& engine_;
  AdsSandbox* sandbox_ = nullptr;
  std::shared_ptr<Font> font_;  // null: the built-in line font
};

}  // namespace sw
