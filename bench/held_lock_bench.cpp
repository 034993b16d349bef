// The start and the frame while another copy of the game holds the data folder's lock for the
// whole run: neither waits for it (the save waits on the writer's thread), so both cost what
// they cost with the lock free. Arg 1: the lock held; 0: free, for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "engine/core/log_service.h"
#include "engine/core/prefs_store.h"
#include "engine/engine.h"

namespace {

// A data folder of its own with a prefs.json in it, and optionally another process holding its
// lock until this goes.
class DataFolder {
 public:
  explicit DataFolder(bool held) {
    path_ = std::filesystem::temp_directory_path() / ("slopewood-lock-bench-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path_);
    std::ofstream(path_ / "prefs.json") << "{\"best\": 812.5, \"mudu\": 1}\n";
    if (!held) return;
    int ready[2];
    if (::pipe(ready) != 0 || ::pipe(release_) != 0) return;
    holder_ = ::fork();
    if (holder_ == 0) {
      ::close(release_[1]);
      int fd = ::open(path_.c_str(), O_RDONLY);
      char c = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 1 : 0;
      if (::write(ready[1], &c, 1) != 1) ::_exit(1);
      while (::read(release_[0], &c, 1) > 0) {
      }
      ::_exit(0);
    }
    ::close(release_[0]);
    char c = 0;
    if (::read(ready[0], &c, 1) != 1 || c != 1) holder_ = -1;
    ::close(ready[0]);
    ::close(ready[1]);
  }
  ~DataFolder() {
    if (holder_ > 0) {
      ::close(release_[1]);
      ::waitpid(holder_, nullptr, 0);
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  bool held() const { return holder_ > 0; }

 private:
  std::filesystem::path path_;
  int release_[2] = {-1, -1};  // the holder lets go when this closes
  pid_t holder_ = -1;
};

sw::EngineConfig config_for(const DataFolder& data) {
  sw::EngineConfig config;
  config.assets_dir = data.path();
  config.data_dir = data.path();
  config.seed = 1;
  return config;
}

// An engine made (prefs.json read) and its first frame, which hands a change to the writer.
void BM_StartUnderHeldLock(benchmark::State& state) {
  DataFolder data(state.range(0) != 0);
  if (state.range(0) && !data.held()) return state.SkipWithError("the lock could not be held");
  for (auto _ : state) {
    auto engine = std::make_unique<sw::Engine>(config_for(data));
    // The writer gives up at once, so that the exit's save does not wait its two seconds.
    engine->prefs().set_lock_patience(std::chrono::milliseconds(0));
    engine->prefs().set_int("sound", 1);
    engine->run_frame(1.0 / 60);
    state.PauseTiming();  // the exit is not the start
    engine.reset();
    state.ResumeTiming();
  }
  state.SetLabel(state.range(0) ? "lock held by another process" : "lock free");
}
BENCHMARK(BM_StartUnderHeldLock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame that changes a preference, as a ride's end does, every frame; with the lock held the
// writer spends the whole run waiting for it.
void BM_FrameSavingUnderHeldLock(benchmark::State& state) {
  DataFolder data(state.range(0) != 0);
  if (state.range(0) && !data.held()) return state.SkipWithError("the lock could not be held");
  sw::Engine engine(config_for(data));
  engine.log().set_keep(false);
  int n = 0;
  for (auto _ : state) {
    engine.prefs().set_int("sound", ++n % 2);
    engine.run_frame(1.0 / 60);
  }
  state.SetLabel(state.range(0) ? "lock held by another process" : "lock free");
}
BENCHMARK(BM_FrameSavingUnderHeldLock)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
