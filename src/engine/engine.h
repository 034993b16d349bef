// The engine as the game runs on it: the core with its modules plugged in (physics, tweens,
// animation, audio, the canvas UI and the immediate-mode GUI), each with its component types and
// asset readers registered.
#pragma once

#include <memory>

#include "engine/core/engine_core.h"

namespace sw {

class PhysicsWorld;
class AudioSystem;
class UiSystem;
class GuiSystem;
class TweenService;
class StereoScreen;

class Engine : public EngineCore {
 public:
  explicit Engine(EngineConfig config);
  ~Engine();

  PhysicsWorld& physics() { return *physics_; }
  GuiSystem& gui() { return *gui_; }
  UiSystem& ui() { return *ui_; }
  AudioSystem& audio() { return *audio_; }
  // Where the 2D layers are seen while a stereo camera draws.
  const StereoScreen& stereo_screen() const { return *stereo_screen_; }

 private:
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<TweenService> tweens_;
  std::unique_ptr<AudioSystem> audio_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<GuiSystem> gui_;
  std::unique_ptr<StereoScreen> stereo_screen_;
};

}  // namespace sw
