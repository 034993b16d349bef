// Engine subsystems (physics, audio, rendering) hook into the world through this interface.
#pragma once

namespace sw {

class Component;

class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // A component starts or stops taking part in the frame loop: it is enabled (or has no flag)
  // and its object is active in the hierarchy. Every component gets a final
  // on_component_inactive before it is destroyed.
  virtual void on_component_active(Component&) {}
  virtual void on_component_inactive(Component&) {}
  // Once per fixed step, after every behaviour's fixed step.
  virtual void fixed_step(float /*dt*/) {}
  // Once per frame, after the fixed steps and the starts, before every behaviour's per-frame
  // step (an SDK's main-thread work and due callbacks).
  virtual void before_update() {}
  // Once per frame, after the per-frame steps and the due sequences (tweens).
  virtual void frame_update() {}
  // Once per frame after the after-frame steps: the 3D view, then the overlay GUI passes.
  virtual void render() {}
  virtual void overlay() {}
  // Once per frame, after the end-of-frame destroys and scene load (audio mixing, saving).
  virtual void frame_end() {}
};

}  // namespace sw
