// Frame cost of drawing the real ride at 1280x800 on an offscreen context, in Simple mode and in
// VR mode (stereo camera with the lens pass), with the draw calls and triangles a frame takes,
// and the sky's share of the Simple frame: a third ride, Simple too, draws its sky as a flat
// colour. The rides run side by side in one process and their frames take turns, so a machine
// that speeds up or slows down during the run moves them alike and the ratios hold. Each ride is
// past its countdown: the built-in player steers, the rider is moving and the HUD is up.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot.h"
#include "app/game_types.h"
#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "engine/host/gl_window.h"
#include "engine/render/gui_layers.h"
#include "engine/render/renderer.h"
#include "game/pref_keys.h"
#include "platform/render.h"
#include "ride/controller.h"
#include "sdk/install.h"
#include "sdk/sandbox_options.h"

namespace {

constexpr double kFrame = 1.0 / 60;

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double process_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The run in progress, looked up each time: a restart loads the scene anew.
const sw::controller* current_run(sw::Engine& engine) {
  sw::GameObject* player = engine.world().find("Player");
  return player ? player->get_component<sw::controller>() : nullptr;
}

bool riding(sw::Engine& engine) {
  const sw::controller* run = current_run(engine);
  return run && run->shuru_kar_dia && !run->isgo && !run->isgp;
}

// One ride in one mode, drawn by its own renderer into the shared context.
class Ride {
 public:
  // Empty `error` when the ride got going.
  enum class Kind { Simple, FlatSky, Vr };
  Ride(Kind kind, const sw::GlWindow& window, std::string& error) {
    const bool vr = kind == Kind::Vr;
    static const char* const names[] = {"simple", "flat-sky", "vr"};
    scratch_ = std::filesystem::temp_directory_path() /
               (std::string("slopewood-render-bench-") + names[static_cast<int>(kind)]);
    std::filesystem::remove_all(scratch_);
    std::filesystem::create_directories(scratch_);
    sw::EngineConfig config;
    config.assets_dir = std::filesystem::path(SLOPEWOOD_SOURCE_DIR) / "assets";
    config.data_dir = scratch_;
    config.seed = 3;
    engine_ = std::make_unique<sw::Engine>(config);
    engine_->log().set_keep(false);
    sw::register_game_types(engine_->registry());
    sw::SandboxOptions ads;
    ads.fill = 0;  // as in the windowed ride of memory_bench: no sandbox ad over the course
    sw::install_sdk_stand_ins(*engine_, ads);
    engine_->prefs().set_int(sw::pref::mudu, vr ? 1 : 0);
    if (!engine_->load_scene(1)) {
      error = "the ride scene does not load";
      return;
    }
    pilot_ = std::make_unique<sw::Autopilot>(*engine_);
    // Through the countdown without drawing, then a second of riding.
    for (int i = 0; i < 20 * 60 && !riding(*engine_); ++i) step();
    for (int i = 0; i < 60; ++i) step();
    if (!riding(*engine_)) {
      error = "the run did not get going";
      return;
    }
    if (kind == Kind::FlatSky) {
      engine_->world().for_each_object([](sw::GameObject& o) {
        if (auto* camera = o.get_component<sw::Camera>()) {
          camera->clear = sw::CameraClear::SolidColor;
          camera->background = {0.74f, 0.82f, 0.86f, 1};  // the sky's horizon
        }
      });
    }
    // The renderer joins now, as in main(): it picks up what is already live.
    renderer_ = sw::Renderer::create(*engine_, sw::Renderer::Mode::EveryFrame, error);
    if (!renderer_) return;
    engine_->add_system(*renderer_);
    // Straight into the window's framebuffer, as the game draws.
    int dw = 0, dh = 0;
    window.drawable_size(dw, dh);
    renderer_->set_window(dw, dh);
    sw::install_gui_layers(engine_->gui(), engine_->ui(), engine_->assets(), *renderer_);
  }
  ~Ride() {
    if (renderer_) engine_->remove_system(*renderer_);
    renderer_.reset();
    engine_.reset();
    std::filesystem::remove_all(scratch_);
  }

  // One drawn frame, the GPU's work included; its wall and main-thread times go to the lists.
  void frame() {
    auto start = std::chrono::steady_clock::now();
    double cpu = thread_cpu_ms(), all = process_cpu_ms();
    step();
    glFinish();
    wall_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    main_cpu_ms.push_back(thread_cpu_ms() - cpu);
    all_cpu_ms.push_back(process_cpu_ms() - all);
    draw_calls += renderer_->stats().draw_calls;
    triangles += static_cast<double>(renderer_->stats().triangles);
    if (riding(*engine_)) ++frames_riding;
  }
  void clear_counts() {
    wall_ms.clear();
    main_cpu_ms.clear();
    all_cpu_ms.clear();
    draw_calls = triangles = 0;
    frames_riding = 0;
  }

  // Per measured frame: its wall time, the main thread's CPU time and that of every thread, the
  // driver's included (which a loaded machine moves less than the wall time).
  std::vector<double> wall_ms, main_cpu_ms, all_cpu_ms;
  double draw_calls = 0, triangles = 0;  // summed over the measured frames
  int frames_riding = 0;

 private:
  void step() {
    pilot_->before_frame();
    engine_->run_frame(kFrame);
  }
  std::filesystem::path scratch_;
  std::unique_ptr<sw::Engine> engine_;
  std::unique_ptr<sw::Autopilot> pilot_;
  std::unique_ptr<sw::Renderer> renderer_;
};

void report(benchmark::State& state, const Ride& simple, const Ride& flat, const Ride& vr, double cpu_all_ms) {
  auto n = static_cast<double>(simple.wall_ms.size());
  double s = median(simple.wall_ms), v = median(vr.wall_ms);
  std::vector<double> ratios, sky_shares;
  for (size_t i = 0; i < simple.wall_ms.size(); ++i) {
    ratios.push_back(vr.wall_ms[i] / simple.wall_ms[i]);
    sky_shares.push_back(1 - flat.wall_ms[i] / simple.wall_ms[i]);
  }
  double ratio = median(ratios);  // of each pair of frames
  double sky = median(sky_shares);
  state.counters["simple_ms"] = s;
  state.counters["vr_ms"] = v;
  state.counters["vr_over_simple"] = ratio;
  state.counters["simple_main_cpu_ms"] = median(simple.main_cpu_ms);
  state.counters["simple_cpu_all_threads_ms"] = median(simple.all_cpu_ms);
  state.counters["vr_cpu_all_threads_ms"] = median(vr.all_cpu_ms);
  state.counters["vr_main_cpu_ms"] = median(vr.main_cpu_ms);
  state.counters["flat_sky_ms"] = median(flat.wall_ms);
  state.counters["sky_share"] = sky;
  state.counters["cpu_all_threads_ms"] = cpu_all_ms / n;  // a turn of frames, the driver's threads included
  state.counters["simple_draw_calls"] = simple.draw_calls / n;
  state.counters["vr_draw_calls"] = vr.draw_calls / n;
  state.counters["simple_triangles"] = simple.triangles / n;
  state.counters["vr_triangles"] = vr.triangles / n;
  state.counters["riding"] = (simple.frames_riding + vr.frames_riding) / (2 * n);  // share of the frames
  std::printf(
      "render_bench: Simple %.1f ms (%.0f fps), VR %.1f ms (%.0f fps), VR / Simple %.2f, the sky %.1f %% of the "
      "Simple frame (medians)\n",
      s, s > 0 ? 1000 / s : 0, v, v > 0 ? 1000 / v : 0, ratio, sky * 100);
}

void BM_RideFrameSimpleAndVr(benchmark::State& state) {
  // The context first: everything GL below must go before it.
  sw::GlWindow::Options wo;
  wo.offscreen = true;
  std::string error;
  auto window = sw::GlWindow::open(wo, error);
  if (!window) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  Ride simple(Ride::Kind::Simple, *window, error);
  if (!error.empty()) {
    state.SkipWithError(("Simple: " + error).c_str());
    return;
  }
  Ride flat(Ride::Kind::FlatSky, *window, error);
  if (!error.empty()) {
    state.SkipWithError(("Simple with a flat sky: " + error).c_str());
    return;
  }
  Ride vr(Ride::Kind::Vr, *window, error);
  if (!error.empty()) {
    state.SkipWithError(("VR: " + error).c_str());
    return;
  }
  Ride* const rides[] = {&simple, &flat, &vr};
  // The driver builds its shader variants on first use.
  for (int i = 0; i < 10; ++i)
    for (Ride* r : rides) r->frame();
  for (Ride* r : rides) r->clear_counts();
  double cpu_start = process_cpu_ms();
  for (auto _ : state)
    for (Ride* r : rides) r->frame();
  report(state, simple, flat, vr, process_cpu_ms() - cpu_start);
  state.SetLabel(window->description());
}
// Each iteration is a turn of frames, one of each ride; the times that count are the counters.
BENCHMARK(BM_RideFrameSimpleAndVr)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(180);

}  // namespace

BENCHMARK_MAIN();
