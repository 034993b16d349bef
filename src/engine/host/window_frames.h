// What both window hosts, the desktop's and the browser's, do around a frame: the window's own
// events (quit, the app leaving and coming back, its size, F11 fullscreen), frames of real time,
// F12's enlarged screenshot, the screen kept on while the game asks, and showing the frame.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/host/frame_step.h"
#include "engine/host/run_plan.h"

namespace sw {

class Engine;
class GlWindow;
class Renderer;

class WindowFrames {
 public:
  WindowFrames(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer);
  WindowFrames(const WindowFrames&) = delete;
  WindowFrames& operator=(const WindowFrames&) = delete;

  // The window's own events; its input is the host's to take.
  void handle(const SDL_Event& e);
  // Runs one frame of the real time since the last with what the devices stand in with, and
  // shows it; false once the run is over.
  bool frame(const StandIns& stand_ins);
  bool finished() const { return step_.finished(); }
  // While held no frame runs and the time held is no game time; the window's own events still
  // count.
  void set_held(bool held);
  bool held() const { return held_; }

  // The drawable, for placing the input's pixels.
  int width() const { return size_.width; }
  int height() const { return size_.height; }
  float point_scale() const { return size_.point_scale; }  // drawable pixels per window point
  // Takes the drawable's size again: on the window's size events, or after the host resized it
  // itself (a browser's canvas).
  void measure();

 private:
  struct Drawable {
    int width = 0, height = 0;  // pixels
    float point_scale = 1;      // pixels per window point
  };
  void save_enlarged();

  Engine& engine_;
  GlWindow& window_;
  Renderer& renderer_;
  FrameStep step_;
  Drawable size_;
  uint64_t last_tick_ = 0;  // performance counter at the previous frame
  bool fullscreen_ = false;
  bool enlarged_ = false;  // F12 went down last frame: this frame is kept at twice the size
  bool held_ = false;
};

}  // namespace sw
