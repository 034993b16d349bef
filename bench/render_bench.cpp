// Frame cost of drawing a forest ride at 1280x800 on an offscreen context, in Simple mode and
// in VR mode (stereo camera with the lens pass), with the draw calls a frame takes.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/asset_cache.h"
#include "engine/core/engine.h"
#include "engine/core/world.h"
#include "engine/host/gl_window.h"
#include "engine/render/renderer.h"
#include "platform/render.h"

namespace {

std::shared_ptr<sw::Material> material(sw::Color c) {
  auto m = std::make_shared<sw::Material>();
  m->color = c;
  return m;
}

// A slope 2 km long with trees on both sides and hurdles on the track, like the ride's course.
void build_forest(sw::Engine& engine, sw::GameObject*& camera_out) {
  sw::World& w = engine.world();
  auto& assets = engine.assets();
  auto trunk = material({0.35f, 0.25f, 0.15f, 1}), crown = material({0.12f, 0.38f, 0.16f, 1});
  auto snow = material({0.92f, 0.94f, 0.97f, 1}), stone = material({0.5f, 0.5f, 0.52f, 1});
  auto cylinder = assets.load<sw::Mesh>("builtin:cylinder"), cone = assets.load<sw::Mesh>("builtin:cone");
  auto cube = assets.load<sw::Mesh>("builtin:cube"), plane = assets.load<sw::Mesh>("builtin:plane");

  w.create_object("Sun").add_component<sw::Light>();
  w.find("Sun")->transform().set_euler_angles({50, 30, 0});
  w.create_object("Settings").add_component<sw::RenderSettings>();
  auto& ground = w.create_object("Ground").add_component<sw::MeshRenderer>();
  ground.mesh = plane;
  ground.materials = {snow};
  ground.transform().set_local_scale({30, 1, 200});
  ground.transform().set_position({0, 0, 1000});

  uint32_t seed = 12345;
  auto rnd = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < 1500; ++i) {
    float side = (i % 2) ? 1.0f : -1.0f;
    sw::Vec3 at{side * (25 + rnd() * 120), 0, rnd() * 2000};
    float s = 0.8f + rnd() * 0.8f;
    auto& t = w.create_object("Trunk").add_component<sw::MeshRenderer>();
    t.mesh = cylinder;
    t.materials = {trunk};
    t.transform().set_position(at + sw::Vec3{0, 2 * s, 0});
    t.transform().set_local_scale({0.6f * s, 4 * s, 0.6f * s});
    auto& c = w.create_object("Crown").add_component<sw::MeshRenderer>();
    c.mesh = cone;
    c.materials = {crown};
    c.transform().set_position(at + sw::Vec3{0, 7 * s, 0});
    c.transform().set_local_scale({5 * s, 8 * s, 5 * s});
  }
  for (int i = 0; i < 120; ++i) {
    auto& h = w.create_object("Hurdle").add_component<sw::MeshRenderer>();
    h.mesh = cube;
    h.materials = {stone};
    h.transform().set_position({(rnd() - 0.5f) * 30, 0.5f, 50 + rnd() * 1950});
  }
  sw::GameObject& cam = w.create_object("Camera");
  auto& c = cam.add_component<sw::Camera>();
  c.far_clip = 600;
  cam.transform().set_position({0, 2, 0});
  camera_out = &cam;
}

void run(benchmark::State& state, bool vr) {
  auto tmp = std::filesystem::temp_directory_path() / "slopewood-render-bench";
  std::filesystem::create_directories(tmp);
  sw::GlWindow::Options wo;
  wo.offscreen = true;
  std::string error;
  auto window = sw::GlWindow::open(wo, error);
  if (!window) {
    state.SkipWithError(("no OpenGL context: " + error).c_str());
    return;
  }
  sw::EngineConfig config;
  config.assets_dir = tmp;
  config.data_dir = tmp;
  config.seed = 1;
  sw::Engine engine(config);
  sw::GameObject* camera = nullptr;
  build_forest(engine, camera);
  if (vr) camera->add_component<sw::StereoCamera>();
  auto renderer = sw::Renderer::create(engine, sw::Renderer::Mode::EveryFrame, error);
  if (!renderer) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine.add_system(*renderer);
  float z = 0;
  auto frame = [&] {
    z = std::fmod(z + 80.0f / 60.0f, 1400.0f);  // riding at 80 units a second
    camera->transform().set_position({0, 2, z});
    engine.run_frame(1.0 / 60);
    glFinish();  // count the GPU's work in the frame
  };
  for (int i = 0; i < 5; ++i) frame();
  for (auto _ : state) frame();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draw_calls"] = renderer->stats().draw_calls;
  state.counters["visible"] = renderer->stats().visible;
  engine.remove_system(*renderer);
  renderer.reset();
}

void BM_ForestFrameSimple(benchmark::State& state) { run(state, false); }
void BM_ForestFrameVr(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_ForestFrameSimple)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ForestFrameVr)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
