/*
 * Drives a window's frames around the step: each call to frame measures the real time since the
 * previous tick, runs the step with it, then presents and swaps. Events come in separately through
 * handle and change the app's state, the fullscreen mode or the stored drawable size, which the
 * next present uses. The constructor, frame and set_held share one tick, which marks where the
 * next frame's time begins.
 */
#include "engine/host/window_frames.h"

#include "engine/audio/audio_system.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/application_service.h"
#include "engine/core/input_state.h"
#include "engine/core/log_service.h"
#include "engine/core/screen_service.h"
#include "engine/engine.h"
#include "engine/host/gl_window.h"
#include "engine/host/screenshots.h"
#include "engine/render/renderer.h"

namespace sw {

WindowFrames::WindowFrames(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer)
    : engine_(engine), window_(window), renderer_(renderer), step_(engine, plan, &renderer) {
  // Sound through the machine's audio device; without one the recorder stays and nothing plays.
  if (auto device = SdlAudioDevice::open(engine.log())) engine.audio().set_device(std::move(device));
  measure();
  engine.log().info("Window " + std::to_string(size_.width) + "x" + std::to_string(size_.height) + ", OpenGL " +
                    window.description());
  // Read last, so that opening the audio device is not counted in the first frame's time.
  last_tick_ = SDL_GetPerformanceCounter();
}

void WindowFrames::measure() {
  window_.drawable_size(size_.width, size_.height);
  int ww = 0, wh = 0;
  window_.window_size(ww, wh);
  // A drawable 1600 pixels wide in a window of 800 points gives 2; a width of 0 gives 1 instead of
  // a division by zero.
  size_.point_scale = ww > 0 ? static_cast<float>(size_.width) / ww : 1.0f;
  engine_.screen().resize(size_.width, size_.height);
  renderer_.set_window(size_.width, size_.height);
}

void WindowFrames::handle(const SDL_Event& e) {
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
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) measure();
      break;
    case SDL_KEYDOWN:
      // Without the repeat test, holding F11 would keep flipping the mode.
      if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F11) {
        fullscreen_ = !fullscreen_;
        SDL_SetWindowFullscreen(window_.window(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      }
      break;
    default:
      break;
  }
}

void WindowFrames::set_held(bool held) {
  if (held == held_) return;
  held_ = held;
  // Drops the time since the last tick on both changes, so the first frame after a release does
  // not include the wait.
  last_tick_ = SDL_GetPerformanceCounter();
}

void WindowFrames::save_enlarged() {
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

bool WindowFrames::frame(const StandIns& stand_ins) {
  if (step_.finished()) return false;
  Uint64 tick = SDL_GetPerformanceCounter();
  double dt = static_cast<double>(tick - last_tick_) / static_cast<double>(SDL_GetPerformanceFrequency());
  last_tick_ = tick;
  if (held_) return true;

  // Requested before the step and collected after it, so F12 seen in one frame saves the next.
  if (enlarged_) renderer_.request_capture(2);
  // A step that returns false skips the capture, the present and the swap.
  if (!step_.run(dt, stand_ins)) return false;
  if (enlarged_) save_enlarged();
  // The key as the game saw it, so a scripted F12 works too.
  enlarged_ = engine_.input().key_down(Key::F12);

  if (engine_.screen().sleep_timeout() == Screen::kNeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
  renderer_.present(size_.width, size_.height);
  window_.swap();
  return true;
}

}  // namespace sw
