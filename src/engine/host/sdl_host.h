// The window host: an SDL window showing the renderer's frames, real-time frames, keyboard,
// mouse, touch, gamepad and sensor input, focus as foreground/background, F11 fullscreen and F12
// enlarged screenshots. The desktop runs its frames in a loop; the browser host calls them.
#pragma once

#include <cstdint>

#include "engine/host/frame_step.h"
#include "engine/host/run_plan.h"
#include "engine/host/sdl_input.h"

namespace sw {

class Engine;
class GlWindow;
class Renderer;

class WindowHost {
 public:
  struct Options {
    // What sends the game to the background: losing the focus (a desktop window) or only
    // being hidden (a browser tab, where the focus leaves for the address bar or the console).
    bool background_on_focus_loss = true;
  };
  WindowHost(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer, Options options);
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Takes the window's events, runs one frame and shows it; false once the run is over.
  bool frame();
  // While held no frame runs (game time stands still) and the input is let go; the window's
  // own events (its size) still count. The browser holds the game under its portrait cover.
  void set_held(bool held);
  SdlInput& input() { return input_; }

 private:
  struct Drawable {
    int width = 0, height = 0;  // pixels
    float point_scale = 1;      // pixels per window point
  };
  void measure();
  void handle(const SDL_Event& e, double now);
  void save_enlarged();

  Engine& engine_;
  GlWindow& window_;
  Renderer& renderer_;
  const Options options_;
  FrameStep step_;
  SdlInput input_;
  Drawable size_;
  uint64_t last_tick_ = 0;  // performance counter at the previous frame
  bool fullscreen_ = false;
  bool enlarged_ = false;  // F12 went down last frame: this frame is kept at twice the size
  bool held_ = false;
};

// Returns the process exit code.
int run_windowed(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer);

}  // namespace sw
