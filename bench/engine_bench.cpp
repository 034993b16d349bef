// Frame cost of the engine core: 1,000 trivial behaviours with per-frame and fixed steps.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/core/world.h"
#include "engine/engine.h"
#include "platform/object.h"

namespace {

class Trivial : public sw::Behaviour {
 public:
  static constexpr const char* type_name = "Trivial";
  float value = 0;
  void update() override { value += 1; }
  void fixed_update() override { value -= 0.5f; }
};

void BM_FrameWithTrivialBehaviours(benchmark::State& state) {
  auto tmp = std::filesystem::temp_directory_path() / "slopewood-bench";
  std::filesystem::create_directories(tmp);
  sw::EngineConfig config;
  config.assets_dir = tmp;
  config.data_dir = tmp;
  config.seed = 1;
  sw::Engine engine(config);
  for (int i = 0; i < state.range(0); ++i) engine.world().create_object("o").add_component<Trivial>();
  engine.run_frame(1.0 / 60);
  for (auto _ : state) engine.run_frame(1.0 / 60);  // one fixed step on most frames, as in play
  state.SetLabel("per frame at 60 fps");
}
BENCHMARK(BM_FrameWithTrivialBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
