/*
 * Runs the engine in real time inside a window. Each frame drains the event queue, measures the
 * time since the last tick, updates the input, steps the engine, then presents and swaps. Window
 * events change the drawable size or the foreground state and are then passed on to the input as
 * well, unless the host is held. The drawable size and point scale kept here are what the input
 * uses to convert positions, so they must follow every resize.
 */
#include "engine/host/sdl_host.h"

#include <SDL.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/log_service.h"
#include "engine/core/screen_service.h"
#include "engine/engine.h"
#include "engine/host/gl_window.h"
#include "engine/host/screenshots.h"
#include "engine/render/renderer.h"

namespace sw {

// The engine, window and renderer are held by reference and must outlive the host.
WindowHost::WindowHost(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer, Options options)
    : engine_(engine),
      window_(window),
      renderer_(renderer),
      options_(options),
      step_(engine, plan, &renderer),
      input_(engine.input()) {
  // Sound through the machine's audio device; without one the recorder stays and nothing plays.
  if (auto device = SdlAudioDevice::open(engine.log())) engine.audio().set_device(std::move(device));
  engine.app().set_url_opener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });

  measure();
  float ddpi = 0;
  // When the display's density can't be read, the screen keeps the value it had.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window.window()), &ddpi, nullptr, nullptr) == 0)
    engine.screen().set_dpi(ddpi);
  engine.log().info("Window " + std::to_string(size_.width) + "x" + std::to_string(size_.height) + ", OpenGL " +
                    window.description());
  // Taken last, so the time spent setting up doesn't count towards the first frame.
  last_tick_ = SDL_GetPerformanceCounter();
}

void WindowHost::measure() {
  window_.drawable_size(size_.width, size_.height);
  int ww = 0, wh = 0;
  window_.window_size(ww, wh);
  // A window 1280 points wide with 2560 pixels gives a scale of 2. A width of zero gives 1 and
  // avoids the division.
  size_.point_scale = ww > 0 ? static_cast<float>(size_.width) / ww : 1.0f;
  engine_.screen().resize(size_.width, size_.height);
  renderer_.set_window(size_.width, size_.height);
}

void WindowHost::handle(const SDL_Event& e, double now) {
  ApplicationService& app = engine_.app();
  switch (e.type) {
    case SDL_QUIT:
      app.quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      app.set_foreground(false);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      app.set_foreground(true);
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          measure();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED:
          // Keys let go while away would otherwise stay down.
          input_.release_all(now);
          if (options_.background_on_focus_loss) app.set_foreground(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_RESTORED:
          if (options_.background_on_focus_loss) app.set_foreground(true);
          break;
        // Hiding counts only when focus loss doesn't; otherwise the focus and minimize cases above
        // decide the foreground state.
        case SDL_WINDOWEVENT_HIDDEN:
          if (!options_.background_on_focus_loss) {
            input_.release_all(now);
            app.set_foreground(false);
          }
          break;
        case SDL_WINDOWEVENT_SHOWN:
          if (!options_.background_on_focus_loss) app.set_foreground(true);
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
      // Key repeats are skipped, or holding F11 would flip the mode over and over.
      if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_.window(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      }
      break;
    default:
      break;
  }
  // Runs after the switch, so a size change has been measured before later events are converted
  // with the new scale.
  if (!held_) input_.handle(e, now, size_.point_scale, size_.width, size_.height);
}

void WindowHost::set_held(bool held) {
  // Repeating the current state must change nothing: another reset of the tick would drop time
  // that belongs to the game.
  if (held == held_) return;
  held_ = held;
  if (held) input_.release_all(engine_.clock().unscaled_time());
  // The time held is no game time.
  last_tick_ = SDL_GetPerformanceCounter();
}

void WindowHost::save_enlarged() {
  // Uses scale 2, matching the request made in frame(); without a kept picture there is nothing to
  // save.
  auto picture = renderer_.take_capture(2);
  if (!picture) return;
  auto file = next_screenshot_file(engine_.config().data_dir, engine_.log());
  if (!file) return;
  std::string error;
  if (write_png(*picture, *file, error))
    engine_.log().info("Screenshot saved: screenshots/" + file->filename().string());
  else
    engine_.log().error("Cannot write the screenshot screenshots/" + file->filename().string() + " (" + error + ")");
}

bool WindowHost::frame() {
  SDL_Event e;
  // The game clock doesn't move while events are drained, so the whole batch shares one time
  // stamp.
  double now = engine_.clock().unscaled_time();
  while (SDL_PollEvent(&e)) handle(e, now);
  // Checked after the events, so a run that they ended doesn't get one more frame.
  if (step_.finished()) return false;
  if (held_) {
    // Moving the tick along while held keeps the pause out of the next frame's dt.
    last_tick_ = SDL_GetPerformanceCounter();
    return true;
  }

  Uint64 tick = SDL_GetPerformanceCounter();
  // Counter ticks over ticks per second: 160000 ticks at 10 MHz make 0.016 seconds.
  double dt = static_cast<double>(tick - last_tick_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_tick_ = tick;
  // Has to come before the step, so that the engine's frame sees this frame's tilt and rotation.
  input_.update(static_cast<float>(dt));
  // The request must precede the drawing. F12 seen in one frame therefore enlarges the next one,
  // which is saved right after its step.
  if (enlarged_) renderer_.request_capture(2);
  if (!step_.run(dt)) return false;
  if (enlarged_) save_enlarged();
  // The key as the game saw it, so a scripted F12 works too.
  enlarged_ = engine_.input().key_down(Key::F12);

  // Looked at each frame, because the game may change its sleep setting at any time.
  if (engine_.screen().sleep_timeout() == Screen::kNeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
  renderer_.present(size_.width, size_.height);
  window_.swap();
  return true;
}

int run_windowed(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer) {
  WindowHost host(engine, plan, window, renderer, {});
  while (host.frame()) {
  }
  return 0;
}

}  // namespace sw
