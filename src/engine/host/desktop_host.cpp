#include "engine/host/desktop_host.h"

#include <SDL.h>

#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/screen_service.h"
#include "engine/engine.h"
#include "engine/host/gl_window.h"
#include "engine/host/sdl_input.h"
#include "engine/host/window_frames.h"

namespace sw {

namespace {

class DesktopHost {
 public:
  DesktopHost(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer)
      : engine_(engine), frames_(engine, plan, window, renderer), input_(engine.input()) {
    engine.app().set_url_opener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    engine.app().set_vibrator([this](float strength, double seconds) { input_.rumble(strength, seconds); });
    // The display's density, unless the command line gave one.
    float ddpi = 0;
    if (engine.config().dpi <= 0 &&
        SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window.window()), &ddpi, nullptr, nullptr) == 0)
      engine.screen().set_dpi(ddpi);
  }

  ~DesktopHost() { engine_.app().set_vibrator(nullptr); }

  // Takes the window's events, runs one frame and shows it; false once the run is over.
  bool frame() {
    SDL_Event e;
    double now = engine_.clock().device_time();
    while (SDL_PollEvent(&e)) {
      frames_.handle(e);
      if (e.type == SDL_WINDOWEVENT) focus(e.window.event, now);
      input_.handle(e, now, frames_.point_scale(), frames_.width(), frames_.height());
    }
    return frames_.frame(input_.take_stand_ins());
  }

 private:
  // A window that loses the focus is an app that leaves.
  void focus(Uint8 event, double now) {
    switch (event) {
      case SDL_WINDOWEVENT_FOCUS_LOST:
      case SDL_WINDOWEVENT_MINIMIZED:
        // Keys let go while away would otherwise stay down.
        input_.release_all(now);
        engine_.app().set_foreground(false);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_RESTORED:
        engine_.app().set_foreground(true);
        break;
      default:
        break;
    }
  }

  Engine& engine_;
  WindowFrames frames_;
  SdlInput input_;
};

}  // namespace

int run_windowed(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer) {
  DesktopHost host(engine, plan, window, renderer);
  while (host.frame()) {
  }
  return 0;
}

}  // namespace sw
