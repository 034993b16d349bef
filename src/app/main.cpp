// Slopewood: command line, host choice and the game's types.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/autopilot.h"
#include "app/data_dir.h"
#include "app/game_types.h"
#include "app/options.h"
#include "engine/core/application_service.h"
#include "engine/core/clock.h"
#include "engine/core/file_read.h"
#include "engine/core/file_write.h"
#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "engine/core/scene_loader.h"
#include "engine/core/screen_service.h"
#include "engine/core/value_json.h"
#include "engine/engine.h"
#include "engine/host/desktop_host.h"
#include "engine/host/gl_window.h"
#include "engine/host/headless_host.h"
#include "engine/host/script.h"
#ifdef __EMSCRIPTEN__
#include "engine/core/world.h"
#include "engine/host/web_host.h"
#include "game/object_names.h"
#include "platform/ref.h"
#include "ride/controller.h"
#endif
#include "engine/render/gui_layers.h"
#include "engine/render/renderer.h"
#include "platform/reflect.h"
#include "ride/ride_book.h"
#include "ride/rules/recording_codec.h"
#include "sdk/install.h"
#include "sdk/sandbox_options.h"

namespace {

// Everything a run needs, held together so that a host can keep it past main() (the browser).
// Members go in reverse order: the renderer, the autopilot, the engine, the window.
struct Game {
  // Filled in start() from the command line. When the autopilot drives, the plan's driver holds a
  // bare pointer to the autopilot below, so the plan may only be run while this Game lives.
  sw::RunPlan plan;
  // Null in a headless run, unless screenshots ask for an offscreen context. It stands before the
  // renderer so that the OpenGL context is still there when the renderer is destroyed.
  std::unique_ptr<sw::GlWindow> window;
  std::unique_ptr<sw::Engine> engine;
  std::unique_ptr<sw::Autopilot> autopilot;
  std::unique_ptr<sw::Renderer> renderer;

  // Spelled out because declaring the copy constructor, even as deleted, takes away the implicit
  // default one that make_shared needs.
  Game() = default;
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;
  ~Game() {
    // add_system was given a reference to the renderer, and the renderer is destroyed before the
    // engine, so it is taken out first. A start that ends early is covered too: the renderer is
    // only made after the engine, so a renderer here means there is an engine.
    if (renderer) engine->remove_system(*renderer);
  }
};

#ifdef __EMSCRIPTEN__
// A page always has its canvas, and keeps the data folder in the browser's storage.
constexpr bool kInBrowser = true;
#else
// A constant rather than a macro test, so that both sides of each condition using it are compiled
// in either build.
constexpr bool kInBrowser = false;
#endif

#ifdef __EMSCRIPTEN__
// Whether a ride runs now, from its countdown to its outcome and not paused; `run` keeps the
// ride's controller between calls, found again in each new ride.
bool ride_running(sw::Engine& engine, sw::Ref<sw::controller>& run) {
  if (engine.world().active_index() == 0) return false;  // the menu
  // The reference goes empty when a ride's controller is destroyed, so the world is searched again
  // only until the next one is found.
  if (!run) {
    sw::GameObject* player = engine.world().find(sw::object_name::player);
    run = player ? player->get_component<sw::controller>() : nullptr;
  }
  return run && sw::is_running(run->phase());
}
#endif

// A window when one is wanted and a display is there; null (headless) otherwise.
std::unique_ptr<sw::GlWindow> open_window(const sw::AppOptions& opts) {
  if (opts.headless) return nullptr;
  sw::GlWindow::Options wo;
  wo.width = opts.width;
  wo.height = opts.height;
  wo.gles_only = kInBrowser;
  std::string error;
  if (!kInBrowser) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as unset, and one of the two is enough: DISPLAY=":0"
    // with no WAYLAND_DISPLAY goes on to open a window.
    if ((!x11 || !*x11) && (!wayland || !*wayland)) {
      std::fprintf(stderr, "slopewood: no display; running headless\n");
      return nullptr;
    }
  }
  auto window = sw::GlWindow::open(wo, error);
  // Outside the browser a null window means a headless run. On a page there is no such fallback:
  // start() ends with 1, hence the different message.
  if (!window && kInBrowser)
    std::fprintf(stderr, "slopewood: cannot draw on the page (%s)\n", error.c_str());
  else if (!window)
    std::fprintf(stderr, "slopewood: cannot open a window (%s); running headless\n", error.c_str());
  return window;
}

// --set values are saved; --set-for-run values hold for this run only.
void put_prefs(const std::vector<sw::AppOptions::PrefValue>& values, bool for_run, sw::PrefsStore& prefs) {
  for (const auto& [key, value] : values) {
    // The type held in the variant picks the store's call. Whatever is not an int must be a float,
    // since std::get throws on any other type.
    if (const int* i = std::get_if<int>(&value))
      for_run ? prefs.hold_int(key, *i) : prefs.set_int(key, *i);
    else
      for_run ? prefs.hold_float(key, std::get<float>(value)) : prefs.set_float(key, std::get<float>(value));
  }
}

constexpr std::uintmax_t kMaxScriptBytes = 16 << 20;  // a script is lines typed by hand or by a test

// True tells start() that there is a ride to watch, after which it dereferences RideBook::offered;
// a new way out of here must keep to that.
bool hand_in_file(const std::filesystem::path& file, sw::Engine& engine) {
  // The reading limit is twice the recording limit, so a file somewhat over the recording limit is
  // still read whole and judged by hand_in; only one beyond double the size is turned away here.
  auto read = sw::read_regular_file(file, sw::kMaxRecordingBytes * 2);
  if (read.status == sw::FileBytes::Status::TooLarge)
    return sw::RideBook::refuse(sw::problem_text(sw::RecordingProblem::TooBig), engine.log());
  // Only the file's name goes into the message, without its folders.
  if (!read)
    return sw::RideBook::refuse(file.filename().string() + " cannot be read (" + read.reason + ")", engine.log());
  return sw::RideBook::hand_in(read.bytes, engine.log());
}

// --record: the last ride that came to its end, as a file that --replay plays.
int write_record(const sw::AppOptions& opts, int code) {
  // The run's exit code passes through on every path: a missing ride or a failed write is told on
  // stderr and changes nothing else.
  if (!opts.record) return code;
  if (!sw::RideBook::last_ride) {
    std::fprintf(stderr, "slopewood: no ride came to its end: nothing written to %s\n", opts.record->c_str());
    return code;
  }
  std::string error;
  if (!sw::write_file(*opts.record, sw::encode_recording(*sw::RideBook::last_ride), error))
    std::fprintf(stderr, "slopewood: cannot write %s: %s\n", opts.record->c_str(), error.c_str());
  return code;
}

// Sets up the run in an order that later steps depend on: options, plan, assets, window, engine,
// types, preferences, scene, renderer. It returns 2 for input it cannot use (options, script, ads
// settings, scene name), 1 when the assets, the page's canvas, the scene or a window's renderer
// fail, and otherwise the code of the run.
int start(int argc, char** argv) {
  sw::AppOptions opts;
  std::string error;
  if (!sw::parse_options(argc, argv, opts, error)) {
    std::fprintf(stderr, "slopewood: %s\n%s", error.c_str(), sw::usage().c_str());
    return 2;
  }
  if (opts.help) {
    std::fputs(sw::usage().c_str(), stdout);
    return 0;
  }
  if (opts.version) {
    std::printf("slopewood %s\n", SLOPEWOOD_VERSION);
    return 0;
  }

  // Shared, not a local object, because the browser host takes a share of it and goes on using it
  // after this function has returned.
  auto game = std::make_shared<Game>();
  sw::RunPlan& plan = game->plan;
  plan.seconds = opts.seconds;
  plan.frames = opts.frames;
  plan.fps = opts.fps;
  plan.dumps = opts.dumps;
  plan.screenshots = opts.screenshots;
  if (opts.script) {
    auto read = sw::read_regular_file(*opts.script, kMaxScriptBytes);
    if (!read) {
      std::fprintf(stderr, "slopewood: cannot read the script %s: %s\n", opts.script->c_str(), read.reason.c_str());
      return 2;
    }
    auto events = sw::parse_script(read.bytes, error);
    if (!events) {
      std::fprintf(stderr, "slopewood: %s: %s\n", opts.script->c_str(), error.c_str());
      return 2;
    }
    plan.script = std::move(*events);
  }
  sw::SandboxOptions ads;
  if (!sw::parse_sandbox_options(opts.ads, ads, error)) {
    std::fprintf(stderr, "slopewood: %s\n", error.c_str());
    return 2;
  }

  auto assets_dir = sw::find_assets_dir(argv[0]);
  // With an error code the check does not throw: a folder that cannot be looked into is reported
  // as missing assets as well.
  std::error_code assets_ec;
  if (!std::filesystem::is_regular_file(assets_dir / "scenes" / "build.json", assets_ec)) {
    std::fprintf(stderr,
                 "slopewood: the game's assets are missing: there is no scenes/build.json in %s (set "
                 "SLOPEWOOD_ASSETS to the assets folder)\n",
                 assets_dir.c_str());
    return 1;
  }

  // Opened before the engine is made, because whether there is a window decides config.headless
  // below.
  game->window = open_window(opts);
  if (kInBrowser && !game->window) return 1;

  sw::EngineConfig config;
  config.assets_dir = assets_dir;
  config.data_dir = opts.data_dir ? *opts.data_dir : sw::default_data_dir();
  // Kept until the engine exists, since the log that reports it belongs to the engine.
  std::error_code ec;
  std::filesystem::create_directories(config.data_dir, ec);
  config.width = opts.width;
  config.height = opts.height;
  config.dpi = opts.dpi;
  // Taken from the window and not from opts.headless, so a missing display or a window that failed
  // to open counts as headless too.
  config.headless = game->window == nullptr;
  config.editor = opts.editor;
  config.seed = opts.seed;
  config.log_file = opts.log;
  // The page keeps the log's last lines and shows warnings and errors in the console.
  config.echo_log = kInBrowser;

  game->engine = std::make_unique<sw::Engine>(config);
  sw::Engine& engine = *game->engine;
  if (ec) engine.log().error("Cannot create the data folder: " + ec.message());
  engine.log().set_keep(false);
  // Has to come before the walk over the registry's statics for --level and before load_scene,
  // whose files name components by their registered type.
  sw::register_game_types(engine.registry());
  sw::install_sdk_stand_ins(engine, ads);
  engine.screen().set_safe_insets(opts.insets[0], opts.insets[1], opts.insets[2], opts.insets[3]);
  put_prefs(opts.prefs, false, engine.prefs());
  put_prefs(opts.run_prefs, true, engine.prefs());
  engine.prefs().flush();
  if (opts.level) {
    bool found = false;
    // The level is reached by its registered name. The address is untyped, so the kind is checked
    // before it is written as an int32_t.
    for (const auto& s : engine.registry().statics())
      if (s.name == "controller.level" && s.type->kind == sw::Kind::Int) {
        *static_cast<int32_t*>(s.address) = *opts.level;
        found = true;
      }
    if (!found) engine.log().warning("--level has no effect: this build has no ride");
  }

  if (opts.clock) engine.app().set_utc_seconds(*opts.clock);
  if (opts.ride) sw::RideBook::hand_in_link(*opts.ride, engine.log());
  // A ride to watch starts at once; one that cannot be watched leaves the menu saying why.
  if (opts.replay && hand_in_file(*opts.replay, engine)) {
    sw::RideBook::plan = {sw::RideKind::Watch, sw::RideBook::offered};
    sw::RideBook::play_frames_of(*sw::RideBook::offered, engine.clock());
    // Replaces any --scene given; the text is read as an index below.
    opts.scene = "1";
  }

  game->autopilot = std::make_unique<sw::Autopilot>(engine);
  if (opts.autopilot) plan.driver = [autopilot = game->autopilot.get()] { autopilot->before_frame(); };

  int index = -1;
  // The text counts as an index only if all of it is a number: "1" gives 1, while "1x" stops
  // before the end and "big" does not parse, so both are looked up as names.
  if (auto [p, e] = std::from_chars(opts.scene.data(), opts.scene.data() + opts.scene.size(), index);
      e != std::errc() || p != opts.scene.data() + opts.scene.size()) {
    index = engine.loader().index_of(opts.scene);
  }
  // Also catches numbers that parsed but name no scene, such as "-1" or one equal to the scene
  // count.
  if (index < 0 || index >= engine.loader().scene_count()) {
    std::fprintf(stderr, "slopewood: no scene \"%s\" in scenes/build.json\n", opts.scene.c_str());
    return 2;
  }
  if (!engine.load_scene(index)) {
    std::fprintf(stderr, "slopewood: %s\n", engine.loader().last_error().c_str());
    return 1;
  }
  if (game->window) {
    game->renderer = sw::Renderer::create(engine, sw::Renderer::Mode::EveryFrame, error);
    if (!game->renderer) {
      std::fprintf(stderr, "slopewood: the renderer cannot start: %s\n", error.c_str());
      return 1;
    }
    engine.add_system(*game->renderer);
    sw::install_gui_layers(engine.gui(), engine.ui(), engine.assets(), *game->renderer);
#ifdef __EMSCRIPTEN__
    // The menu, the first scene, takes the back key as a question to quit, not as a pause.
    sw::BrowserOptions browser{
        .back_key_pauses = [&engine] { return engine.world().active_index() != 0; },
        .ride_running = [&engine, run = sw::Ref<sw::controller>()]() mutable { return ride_running(engine, run); }};
    // The engine, plan, window and renderer are passed as references into the Game, so the share
    // handed over with them is what keeps them valid.
    sw::run_in_browser(engine, plan, *game->window, *game->renderer, game, std::move(browser));
    return 0;
#else
    return write_record(opts, sw::run_windowed(engine, plan, *game->window, *game->renderer));
#endif
  }
  // Headless runs draw only the frames that screenshots ask for, on an offscreen context.
  if (!plan.screenshots.empty()) {
    sw::GlWindow::Options wo;
    wo.offscreen = true;
    wo.width = opts.width;
    wo.height = opts.height;
    game->window = sw::GlWindow::open(wo, error);
    // A failure here does not end the run: it is logged, and run_headless gets a null renderer.
    // Either step leaves its reason in the same error text.
    if (game->window) game->renderer = sw::Renderer::create(engine, sw::Renderer::Mode::OnDemand, error);
    if (game->renderer)
      engine.add_system(*game->renderer);
    else
      engine.log().error("Screenshots need an OpenGL context, and none could be made: " + error);
  }
  if (game->renderer) sw::install_gui_layers(engine.gui(), engine.ui(), engine.assets(), *game->renderer);
  return write_record(opts, sw::run_headless(engine, plan, game->renderer.get()));
}

}  // namespace

int main(int argc, char** argv) {
  // Stays 1 when start() throws, so an exception ends the program as a failure.
  int code = 1;
  try {
    code = start(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "slopewood: %s\n", e.what());
  }
#ifdef __EMSCRIPTEN__
  // Only a failure is told: in the browser 0 can mean that the game has been handed to the page
  // and is still going.
  if (code != 0) sw::tell_page_of_early_end(code);
#endif
  return code;
}
