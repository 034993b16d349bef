// A large scene: its load from the file, its first frame (the starts), a later frame and its
// unload, from 10,000 to 100,000 objects. Each should grow in proportion to the objects (the
// fitted BigO line, with a small RMS).
//
// Half the objects are roots, each with one child; every object carries a behaviour that runs
// each frame and holds a timed sequence, and each root's behaviour refers to its child by path.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/log_service.h"
#include "engine/core/world.h"
#include "engine/engine.h"
#include "platform/object.h"
#include "platform/sequence.h"

namespace {

class Ticker : public sw::Behaviour {
 public:
  static constexpr const char* type_name = "Ticker";
  static void describe(sw::TypeBuilder<Ticker>& t) { t.field("speed", &Ticker::speed).field("other", &Ticker::other); }
  float speed = 1;
  sw::Ref<sw::GameObject> other;  // the root's child; empty on children
  float turned = 0;
  void start() override { start_sequence(idle()); }
  void update() override { turned += speed; }
  sw::Sequence idle() {
    for (;;) co_await sw::seconds(60);
  }
};

// A folder of its own with scenes/big.json of `objects` objects and an empty scene.
class BenchScene {
 public:
  explicit BenchScene(int objects) {
    std::string pattern = (std::filesystem::temp_directory_path() / "slopewood-scene-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder for the benchmark");
    dir_ = pattern;
    std::filesystem::create_directories(dir_ / "scenes");
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < objects / 2; ++i) {
      std::string root = "root" + std::to_string(i), child = "child" + std::to_string(i);
      list.push_back({{"name", root},
                      {"transform", {{"position", {i % 100, 0, i / 100}}}},
                      {"components", {{{"type", "Ticker"}, {"speed", 0.5}, {"other", root + "/" + child}}}},
                      {"children", {{{"name", child}, {"components", {{{"type", "Ticker"}}}}}}}});
    }
    std::ofstream(dir_ / "scenes" / "build.json") << R"({"scenes": ["empty", "big"]})";
    std::ofstream(dir_ / "scenes" / "empty.json") << R"({"objects": []})";
    std::ofstream(dir_ / "scenes" / "big.json") << nlohmann::json({{"objects", list}}).dump();
    sw::EngineConfig config;
    config.assets_dir = dir_;
    config.data_dir = dir_ / "data";
    config.seed = 1;
    engine_ = std::make_unique<sw::Engine>(config);
    engine_->registry().add<Ticker>();
    engine_->log().set_keep(false);
  }
  ~BenchScene() {
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  sw::Engine& engine() { return *engine_; }
  bool load_big() { return engine_->load_scene(1); }
  bool load_empty() { return engine_->load_scene(0); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<sw::Engine> engine_;
};

void BM_SceneLoad(benchmark::State& state) {
  BenchScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    scene.load_empty();
    state.ResumeTiming();
    if (!scene.load_big()) state.SkipWithError("the scene did not load");
  }
  state.SetComplexityN(state.range(0));
  state.SetLabel("read, parse, build and enter the objects");
}

void BM_SceneFirstFrame(benchmark::State& state) {
  BenchScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    scene.load_empty();
    if (!scene.load_big()) state.SkipWithError("the scene did not load");
    state.ResumeTiming();
    scene.engine().run_frame(1.0 / 60);
  }
  state.SetComplexityN(state.range(0));
  state.SetLabel("every behaviour's start and first sequence step");
}

void BM_SceneFrame(benchmark::State& state) {
  BenchScene scene(static_cast<int>(state.range(0)));
  if (!scene.load_big()) state.SkipWithError("the scene did not load");
  scene.engine().run_frame(1.0 / 60);  // the starts
  for (auto _ : state) scene.engine().run_frame(1.0 / 60);
  state.SetComplexityN(state.range(0));
  state.SetLabel("a later frame at 60 fps, headless");
}

void BM_SceneUnload(benchmark::State& state) {
  BenchScene scene(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    if (!scene.load_big()) state.SkipWithError("the scene did not load");
    scene.engine().run_frame(1.0 / 60);
    state.ResumeTiming();
    scene.load_empty();
  }
  state.SetComplexityN(state.range(0));
  state.SetLabel("every object, behaviour and sequence destroyed by the next load");
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 30000, 100000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

BENCHMARK(BM_SceneLoad)->Apply(sizes);
BENCHMARK(BM_SceneFirstFrame)->Apply(sizes);
BENCHMARK(BM_SceneFrame)->Apply(sizes);
BENCHMARK(BM_SceneUnload)->Apply(sizes);

}  // namespace

BENCHMARK_MAIN();
