#include "engine/host/web_host.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/input_state.h"
#include "engine/core/log_service.h"
#include "engine/core/screen_service.h"
#include "engine/core/state_dump.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "engine/host/device_motion.h"
#include "engine/host/pixel_budget.h"
#include "engine/host/sdl_input.h"
#include "engine/host/window_frames.h"
#include "engine/render/renderer.h"

// web/host_library.js
extern "C" {
int sw_web_storage_persistent();
int sw_web_has_touch_screen();
char* sw_web_storage_problem();
char* sw_web_storage_notes();
void sw_web_sync_data();
int sw_web_assets_ready(const char* path);
int sw_web_open_url(const char* url);
void sw_web_page_event(const char* kind, const char* text);
void sw_web_expose_state(const char* (*dump)(void*), void* context);
int sw_web_device_motion(double* reading);
void sw_web_listen_touches();
int sw_web_take_touches(double* touches, int max);
void sw_web_expose_controls(void (*control)(void*, int, int), void* context);
void sw_web_keep_screen_on(int on);
void sw_web_safe_insets(double* insets);
char* sw_web_page_address();
void sw_web_share(const char* title, const char* link);
void sw_web_vibrate(int milliseconds);
}

namespace sw {

namespace {

// What the data folder's files look like: a write, a rename or a new file changes it.
std::vector<std::string> folder_stamp(const std::filesystem::path& dir) {
  std::vector<std::string> stamp;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    struct stat st {};
    if (::stat(entry.path().c_str(), &st) != 0) continue;
    stamp.push_back(entry.path().filename().string() + ":" + std::to_string(st.st_ino) + ":" +
                    std::to_string(st.st_size) + ":" + std::to_string(st.st_mtime) + "." +
                    std::to_string(st.st_mtim.tv_nsec));
  }
  return stamp;
}

// What sw_web_device_motion reports (web/host_library.js).
constexpr int kMotionAcceleration = 1;  // the device gave its acceleration including gravity
constexpr int kMotionRotation = 2;      // and its rotation rate
// A touch as sw_web_take_touches gives it, in five numbers: what changed (SdlInput::FingerChange),
// the touch's id, where (x and y, 0..1 of the canvas from its top left) and its event's time in
// milliseconds.
constexpr int kTouchNumbers = 5;
constexpr int kTouchesATake = 16;
// The canvas the game draws on, as SDL names it.
constexpr const char* kCanvas = "#canvas";
// The page's controls (sw_web_expose_controls).
constexpr int kControlBack = 0;
constexpr int kControlCover = 1;     // the portrait cover: 1 up, 0 down
constexpr int kControlGraphics = 2;  // the WebGL context: 1 lost, 0 back
constexpr int kControlHidden = 3;    // the page: 1 hidden, 0 shown

// The canvas's drawing buffer: its real size, and its pixels a CSS pixel (that size over the size
// the page lays it out at), whatever sized it (the pixel ratio, or less to spare a phone's GPU);
// the pixel ratio until the canvas is laid out.
struct CanvasPixels {
  int width = 0, height = 0;
  double per_point = 1;
};

CanvasPixels canvas_pixels() {
  CanvasPixels c;
  double css_width = 0, css_height = 0;
  if (emscripten_get_canvas_element_size(kCanvas, &c.width, &c.height) == EMSCRIPTEN_RESULT_SUCCESS &&
      emscripten_get_element_css_size(kCanvas, &css_width, &css_height) == EMSCRIPTEN_RESULT_SUCCESS && c.width > 0 &&
      css_width > 0)
    c.per_point = c.width / css_width;
  else
    c.per_point = emscripten_get_device_pixel_ratio();
  return c;
}

class BrowserRun {
 public:
  BrowserRun(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer, std::shared_ptr<void> owner,
             BrowserOptions options)
      : owner_(std::move(owner)),
        engine_(engine),
        options_(std::move(options)),
        renderer_(renderer),
        frames_(engine, plan, window, renderer),
        input_(engine.input()),
        touch_screen_(sw_web_has_touch_screen() != 0),
        persistent_(sw_web_storage_persistent() != 0),
        stamp_(folder_stamp(engine.config().data_dir)) {
    engine.app().set_url_opener([](const std::string& url) { return sw_web_open_url(url.c_str()) != 0; });
    // A shared ride's link opens this very page; the page copies it and offers the share sheet.
    if (char* page = sw_web_page_address()) {
      engine.app().set_site_address(page);
      std::free(page);
    }
    engine.app().set_sharer([](const std::string& title, const std::string& link) {
      sw_web_share(title.c_str(), link.c_str());
      return Application::Shared::Copied;
    });
    // A phone's vibration has no strength: a stronger hit buzzes longer.
    engine.app().set_vibrator([](float strength, double seconds) {
      sw_web_vibrate(static_cast<int>(std::lround(seconds * (0.5 + 0.5 * strength) * 1000)));
    });
    size_canvas();
    read_screen();
    sw_web_listen_touches();
    if (!persistent_) {
      char* why = sw_web_storage_problem();
      engine.log().warning(std::string("The browser keeps no data for this page (") + (why ? why : "") +
                           "): preferences and analytics last until the page closes");
      std::free(why);
    }
    // What the store dropped or carried over as it read the folder.
    char* notes = sw_web_storage_notes();
    std::istringstream lines(notes ? notes : "");
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) engine.log().warning(line);
    std::free(notes);
    sw_web_page_event("storage", persistent_ ? "persistent" : "memory");
    // The page streams the ride's files behind the menu: a scene whose files are not there yet
    // waits on the loading screen that asked for it.
    engine.world().set_load_gate([](const std::string& file) { return sw_web_assets_ready(file.c_str()) != 0; });
    sw_web_expose_state(&BrowserRun::dump_for_page, this);
    sw_web_expose_controls(&BrowserRun::control, this);
    engine.add_dump_section("canvas", [this] { return canvas_dump(); });
  }

  ~BrowserRun() {
    engine_.world().set_load_gate({});
    engine_.add_dump_section("canvas", [] { return nlohmann::json(); });
    engine_.app().set_sharer(nullptr);
    engine_.app().set_vibrator(nullptr);
    sw_web_expose_controls(nullptr, nullptr);
    sw_web_expose_state(nullptr, nullptr);
    sw_web_keep_screen_on(0);
  }

  // One animation frame; false once the run is over (the page is told why).
  bool frame() {
    if (over_) return false;
    bool going = false;
    const double now = emscripten_get_now();
    if (last_frame_ms_ > 0 && !frames_.held() && budget_.frame((now - last_frame_ms_) / 1000)) resize_ = true;
    last_frame_ms_ = now;
    take_events();
    if (resize_) size_canvas();
    StandIns stand_ins = read_motion();
    read_screen();
    in_frame_ = true;
    try {
      going = frames_.frame(stand_ins);
    } catch (const std::bad_alloc&) {
      in_frame_ = false;
      return fatal("out of memory");
    } catch (const std::exception& e) {
      in_frame_ = false;
      return fatal(e.what());
    }
    in_frame_ = false;
    // A hold asked for during the frame, once its back key has been seen.
    if (hold_after_frame_) {
      hold_after_frame_ = false;
      update_hold();
    }
    keep_data();
    if (going && !shown_) {
      shown_ = true;
      sw_web_page_event("first-frame", "");
    }
    if (going && engine_.world().active_name() != scene_) {
      scene_ = engine_.world().active_name();
      sw_web_page_event("scene", scene_.c_str());
    }
    if (!going) {
      over_ = true;
      sw_web_page_event("stopped", "");
    }
    keep_screen_on();
    return going;
  }

 private:
  // SDL's events: the window's, the keys, the mouse and a gamepad. The touches are the page's
  // own, which carry their events' times (a frame may come long after them).
  void take_events() {
    SDL_Event e;
    double now = engine_.clock().device_time();
    while (SDL_PollEvent(&e)) {
      frames_.handle(e);
      if (e.type == SDL_WINDOWEVENT) visibility(e.window.event, now);
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resize_ = true;
      if (e.type == SDL_FINGERDOWN || e.type == SDL_FINGERMOTION || e.type == SDL_FINGERUP) continue;
      if (!frames_.held()) input_.handle(e, now, frames_.point_scale(), frames_.width(), frames_.height());
    }
    double taken[kTouchesATake * kTouchNumbers];
    for (int n = kTouchesATake; n == kTouchesATake;) {
      n = sw_web_take_touches(taken, kTouchesATake);
      for (int i = 0; i < n && !frames_.held(); ++i) {
        const double* t = taken + i * kTouchNumbers;
        auto change = static_cast<SdlInput::FingerChange>(static_cast<int>(t[0]));
        input_.finger(static_cast<int64_t>(t[1]), change, {static_cast<float>(t[2]), static_cast<float>(t[3])}, now,
                      t[4] / 1000, frames_.width(), frames_.height());
      }
    }
  }

  // The focus goes to the address bar or the console, which only lets the input go: keys let go
  // there would otherwise stay down. A hidden page comes as the page's control (page_hidden),
  // at once: its animation frames stop.
  void visibility(Uint8 event, double now) {
    if (event == SDL_WINDOWEVENT_FOCUS_LOST || event == SDL_WINDOWEVENT_MINIMIZED) input_.release_all(now);
  }

  // The phone's latest device motion into the input state, as its accelerometer and gyroscope;
  // what stands in for them: a gamepad, the mouse and, without an accelerometer, a finger held on
  // either half of the screen.
  StandIns read_motion() {
    StandIns stand_ins = input_.take_stand_ins();  // SDL has no sensors here
    double r[7] = {};  // acceleration (m/s²), rotation rate (degrees per second), screen angle
    int has = sw_web_device_motion(r);
    int angle = static_cast<int>(r[6]);
    InputState& input = engine_.input();
    if (has & kMotionAcceleration) {
      Vec3 reading{static_cast<float>(r[0]), static_cast<float>(r[1]), static_cast<float>(r[2])};
      input.set_acceleration(acceleration_from_device(reading, angle));
      input.set_has_accelerometer(true);
    }
    if (has & kMotionRotation) {
      Vec3 rate{static_cast<float>(r[3]), static_cast<float>(r[4]), static_cast<float>(r[5])};
      input.set_rotation_rate(rotation_rate_from_device(rate, angle));
      stand_ins.gyroscope = true;
    }
    const bool by_touch = !(has & kMotionAcceleration);
    input.set_steers_by_touch(by_touch && (touch_screen_ || input_.touched()));
    if (by_touch) stand_ins.finger_steer = input_.finger_steer();
    return stand_ins;
  }

  // The canvas's backing store as the pixel budget has it for the page's size now; its CSS size
  // stays the page's. The density the GUI and the banners are laid out by follows from the
  // backing store the canvas then has (read_screen), one reckoning for both.
  void size_canvas() {
    resize_ = false;
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
    budget_.set_page(css_w, css_h, emscripten_get_device_pixel_ratio());
    const PixelBudget::Size want = budget_.backing();
    int w = 0, h = 0;
    emscripten_get_canvas_element_size(kCanvas, &w, &h);
    if (w != want.width || h != want.height) emscripten_set_canvas_element_size(kCanvas, want.width, want.height);
    frames_.measure();
  }

  nlohmann::json canvas_dump() const {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(kCanvas, &css_w, &css_h);
    return {{"css", {css_w, css_h}},
            {"pixels", {frames_.width(), frames_.height()}},
            {"ratio", budget_.ratio()},
            {"device_ratio", emscripten_get_device_pixel_ratio()},
            {"steps_down", budget_.steps_down()}};
  }

  // The game is held while anything holds it: no frame runs and the input is let go.
  void update_hold() {
    const bool on = covered_ || hidden_ || graphics_lost_;
    if (on == frames_.held()) return;
    frames_.set_held(on);
    if (on) input_.release_all(engine_.clock().device_time());
  }

  // The screen's size and density and where the page's notches and bars lie (for the GUI to keep
  // clear of: the canvas fills the page), each frame: all follow the canvas's own pixels.
  void read_screen() {
    const CanvasPixels canvas = canvas_pixels();
    // A change that came without a size event (the window measures the canvas's own pixels).
    if (canvas.width > 0 && canvas.height > 0 && (canvas.width != frames_.width() || canvas.height != frames_.height()))
      frames_.measure();
    // A CSS pixel is a phone's density-independent point (1/160 inch): banners, touch areas and
    // the touch look are sized by it.
    const double scale = canvas.per_point;
    engine_.screen().set_dpi(static_cast<float>(160 * scale));
    double i[4] = {};  // left, top, right, bottom, CSS pixels
    sw_web_safe_insets(i);
    engine_.screen().set_safe_insets(static_cast<float>(i[0] * scale), static_cast<float>(i[1] * scale),
                                     static_cast<float>(i[2] * scale), static_cast<float>(i[3] * scale));
  }

  // Pauses a running ride as the back key would, then holds the game. The key gets a frame of its
  // own at once: a hidden page gets no more animation frames, and the pause must come first.
  void pause_then_hold() {
    if (!frames_.held() && options_.back_key_pauses && options_.back_key_pauses()) {
      input_.tap_back_key();
      if (in_frame_) {
        hold_after_frame_ = true;
        return;
      }
      frame();
    }
    update_hold();
  }

  // The browser's back is the back key. The cover (the phone held upright) pauses the game as
  // the back key would, then holds it until the phone is turned back.
  static void control(void* self, int what, int value) {
    auto* run = static_cast<BrowserRun*>(self);
    const bool on = value != 0;
    if (what == kControlBack) {
      run->input_.tap_back_key();
    } else if (what == kControlCover) {
      if (on == run->covered_) return;
      run->covered_ = on;
      if (on)
        run->pause_then_hold();
      else
        run->update_hold();
    } else if (what == kControlGraphics) {
      run->graphics(on);
    } else if (what == kControlHidden) {
      run->page_hidden(on);
    }
  }

  // A hidden page is the app leaving: a running ride pauses before it goes, and it stays paused
  // under whatever its return brings (the app-open ad).
  void page_hidden(bool hidden) {
    if (hidden == hidden_ || over_) return;
    if (hidden) {
      hidden_ = true;
      pause_then_hold();
      engine_.app().set_foreground(false);
    } else {
      engine_.app().set_foreground(true);
      hidden_ = false;
      update_hold();
    }
    keep_screen_on();
  }

  // The browser took the WebGL context away (memory pressure, a driver reset): the ride pauses and
  // the game waits, drawing nothing, until it is given back and every GL object is made again.
  void graphics(bool lost) {
    if (lost == graphics_lost_ || over_) return;
    if (lost) {
      engine_.log().warning("The page lost its WebGL context: the game waits for it to come back");
      renderer_.drop_gpu_objects();
      graphics_lost_ = true;
      pause_then_hold();
      return;
    }
    std::string error;
    if (!renderer_.make_gpu_objects(error)) {
      fatal("its graphics could not be made again (" + error + ")");
      return;
    }
    engine_.log().info("The page has its WebGL context back");
    graphics_lost_ = false;
    update_hold();
  }

  // While a ride runs and the page is seen; let go otherwise (the browser also lets go of it
  // itself when the page is hidden).
  void keep_screen_on() {
    bool on = !hidden_ && engine_.screen().sleep_timeout() == Screen::kNeverSleep &&
              (!options_.ride_running || options_.ride_running());
    if (on == screen_on_) return;
    screen_on_ = on;
    sw_web_keep_screen_on(on ? 1 : 0);
  }

  bool fatal(const std::string& what) {
    over_ = true;
    engine_.log().error("The game stopped: " + what);
    keep_data();
    sw_web_page_event("fatal", what.c_str());
    return false;
  }

  // After each frame that wrote to the data folder, its changes go to the browser's storage; the
  // first frame's too, with whatever the game wrote before the host started (a corrupt
  // prefs.json moved aside).
  void keep_data() {
    if (!persistent_) return;
    auto stamp = folder_stamp(engine_.config().data_dir);
    if (kept_once_ && stamp == stamp_) return;
    kept_once_ = true;
    stamp_ = std::move(stamp);
    sw_web_sync_data();
  }

  static const char* dump_for_page(void* self) {
    auto* run = static_cast<BrowserRun*>(self);
    run->dump_ = dump_state(run->engine_).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return run->dump_.c_str();
  }

  std::shared_ptr<void> owner_;  // the engine, plan, window and renderer the frames below use
  Engine& engine_;
  const BrowserOptions options_;
  Renderer& renderer_;
  WindowFrames frames_;
  SdlInput input_;
  PixelBudget budget_;              // how many pixels the canvas draws
  double last_frame_ms_ = 0;        // when the last frame began, for the budget
  bool resize_ = false;             // the canvas's backing store is to be sized again
  const bool touch_screen_;         // the device has one, known before the first finger
  const bool persistent_;           // the browser keeps the data folder
  std::vector<std::string> stamp_;  // the data folder as last kept
  bool kept_once_ = false;          // the first frame kept it, with what came before the host
  std::string dump_;                // the state dump the page asked for last
  std::string scene_;               // the scene the page was told of last
  bool shown_ = false;              // the first frame is on the page
  bool covered_ = false;            // the page's portrait cover is up
  bool hidden_ = false;             // the page is hidden
  bool graphics_lost_ = false;      // the WebGL context is gone, and the renderer's GL objects with it
  bool in_frame_ = false;           // a frame runs now
  bool hold_after_frame_ = false;   // hold the game once this frame is over
  bool over_ = false;               // the run has ended, in whichever frame
  bool screen_on_ = false;          // the page was asked to keep the screen on
};

void browser_frame(void* run) {
  if (static_cast<BrowserRun*>(run)->frame()) return;
  emscripten_cancel_main_loop();
  delete static_cast<BrowserRun*>(run);
}

}  // namespace

void tell_page_of_early_end(int exit_code) { sw_web_page_event("exit", std::to_string(exit_code).c_str()); }

void run_in_browser(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer,
                    std::shared_ptr<void> owner, BrowserOptions options) {
  auto run = std::make_unique<BrowserRun>(engine, plan, window, renderer, std::move(owner), std::move(options));
  // The browser owns the run from here; browser_frame lets it go when it ends. Frames come at the
  // display's rate (0) and this call returns at once (no simulated endless loop).
  emscripten_set_main_loop_arg(&browser_frame, run.release(), 0, 0);
}

}  // namespace sw
