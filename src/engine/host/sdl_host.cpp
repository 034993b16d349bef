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
#include "engine/host/script_player.h"
#include "engine/host/sdl_input.h"
#include "engine/render/renderer.h"

namespace sw {

namespace {

struct Drawable {
  int width = 0, height = 0;  // pixels
  float point_scale = 1;      // pixels per window point
};

Drawable measure(const GlWindow& window) {
  Drawable d;
  window.drawable_size(d.width, d.height);
  int ww = 0, wh = 0;
  window.window_size(ww, wh);
  d.point_scale = ww > 0 ? static_cast<float>(d.width) / ww : 1.0f;
  return d;
}

void save_enlarged(Engine& engine, Renderer& renderer) {
  auto picture = renderer.take_capture(2);
  if (!picture) return;
  auto file = next_screenshot_file(engine.config().data_dir, engine.log());
  if (!file) return;
  if (write_png(*picture, *file))
    engine.log().info("Screenshot saved: screenshots/" + file->filename().string());
  else
    engine.log().error("Cannot write the screenshot screenshots/" + file->filename().string());
}

}  // namespace

int run_windowed(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer) {
  ScriptPlayer player(engine, plan);
  ScreenshotWriter shots(renderer, player);
  SdlInput input(engine.input());
  // Sound through the machine's audio device; without one the recorder stays and nothing plays.
  if (auto device = SdlAudioDevice::open(engine.log())) engine.audio().set_device(std::move(device));
  engine.app().set_url_opener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });

  Drawable size = measure(window);
  engine.screen().resize(size.width, size.height);
  float ddpi = 0;
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window.window()), &ddpi, nullptr, nullptr) == 0)
    engine.screen().set_dpi(ddpi);
  engine.log().info("Window " + std::to_string(size.width) + "x" + std::to_string(size.height) + ", OpenGL " +
                    window.description());

  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  Uint64 last = SDL_GetPerformanceCounter();
  bool fullscreen = false;
  bool enlarged = false;  // F12 went down last frame: this frame is kept at twice the size
  while (!player.finished()) {
    SDL_Event e;
    double now = engine.clock().unscaled_time();
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          engine.app().quit();
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          engine.app().set_foreground(false);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          engine.app().set_foreground(true);
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              size = measure(window);
              engine.screen().resize(size.width, size.height);
              break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
              input.release_all(now);
              engine.app().set_foreground(false);
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
              engine.app().set_foreground(true);
              break;
            default:
              break;
          }
          break;
        case SDL_KEYDOWN:
          if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
            fullscreen = !fullscreen;
            SDL_SetWindowFullscreen(window.window(), fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
          }
          break;
        default:
          break;
      }
      input.handle(e, now, size.point_scale, size.width, size.height);
    }
    if (player.finished()) break;

    Uint64 tick = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(tick - last) / frequency;
    last = tick;
    double frame_end = engine.clock().unscaled_time() + dt;
    input.update(static_cast<float>(dt));
    player.before_frame(frame_end);
    if (player.finished()) break;
    shots.request_due(frame_end);
    if (enlarged) renderer.request_capture(2);
    engine.run_frame(dt);
    player.after_frame();
    if (enlarged) save_enlarged(engine, renderer);
    // The key as the game saw it, so a scripted F12 works too.
    enlarged = engine.input().key_down(Key::F12);

    if (engine.screen().sleep_timeout() == Screen::kNeverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
    renderer.present(size.width, size.height);
    window.swap();
  }
  return 0;
}

}  // namespace sw
