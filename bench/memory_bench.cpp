// Peak memory of a windowed ride: the game itself (the slopewood binary) in a window, 60 seconds
// of the built-in player riding, in Simple and in VR mode. The figure is the game's peak resident
// memory (ru_maxrss of the child, from wait4) in MB of 2^20 bytes, against a budget of 200 MB.
// Without a display the game gets a virtual one from Xvfb, started here rather than through
// xvfb-run so that only the game's own memory is counted; with neither, nothing is measured.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/pref_keys.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kBudgetMb = 200;
constexpr const char* kRideSeconds = "60";
constexpr auto kRideTimeout = std::chrono::minutes(5);  // a ride that long has hung

std::optional<fs::path> on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// Starts a program with its output going to `output` (or nowhere); -1 when it cannot start.
pid_t spawn(const std::vector<std::string>& args, const fs::path& output) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// An X server of our own for the game's window, for as long as this program runs.
class VirtualDisplay {
 public:
  // Null when Xvfb is not installed or does not come up.
  static std::unique_ptr<VirtualDisplay> start(std::string& error) {
    auto xvfb = on_path("Xvfb");
    if (!xvfb) {
      error = "Xvfb is not installed";
      return nullptr;
    }
    int fds[2];
    if (pipe(fds) != 0) {
      error = "no pipe";
      return nullptr;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    std::unique_ptr<VirtualDisplay> display(new VirtualDisplay());
    // Xvfb picks a free display number and writes it to the pipe once it accepts connections.
    display->pid_ =
        spawn({xvfb->string(), "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24", "-nolisten", "tcp"},
              "/dev/null");
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    char c = 0;
    while (display->pid_ > 0 && poll(&p, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) {
      error = "Xvfb did not start";
      return nullptr;
    }
    display->name_ = ":" + number;
    return display;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  const std::string& name() const { return name_; }

 private:
  VirtualDisplay() = default;
  pid_t pid_ = -1;
  std::string name_;  // ":N"
};

std::string read_text(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string last_lines(const std::string& text, int count) {
  size_t at = text.size();
  while (count-- > 0 && at > 0) at = text.rfind('\n', at - 1);
  return at == std::string::npos || at == 0 ? text : text.substr(at + 1);
}

void BM_WindowedRidePeakMemory(benchmark::State& state) {
  const bool vr = state.range(0) == 1;
  const char* mode = vr ? "VR" : "Simple";
  for (auto _ : state) {
    auto dir = fs::temp_directory_path() / ("slopewood-memory-bench-" + std::to_string(getpid()) + "-" + mode);
    fs::remove_all(dir);
    fs::create_directories(dir);
    pid_t pid = spawn({SLOPEWOOD_BINARY, "--scene", "1", "--autopilot", "--seconds", kRideSeconds, "--data-dir",
                       dir.string(), "--ads", "fill=0", "--set", std::string(sw::pref::mudu) + (vr ? "=1" : "=0"),
                       "--log", (dir / "log.txt").string()},
                      dir / "output.txt");
    if (pid <= 0) {
      state.SkipWithError("cannot start " SLOPEWOOD_BINARY);
      return;
    }
    rusage usage{};
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + kRideTimeout;
    pid_t done = 0;
    while ((done = wait4(pid, &status, WNOHANG, &usage)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (done == 0) {
      kill(pid, SIGKILL);
      wait4(pid, &status, 0, &usage);
      state.SkipWithError("the ride did not end in time");
      return;
    }
    std::string log = read_text(dir / "log.txt");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "memory_bench: the %s ride failed:\n%s\n", mode,
                   last_lines(read_text(dir / "output.txt"), 10).c_str());
      state.SkipWithError(("the ride failed; its output is in " + dir.string()).c_str());
      return;
    }
    // A game that fell back to headless has not measured a window.
    if (log.find(" info Window ") == std::string::npos) {
      state.SkipWithError(("the game opened no window; its output is in " + dir.string()).c_str());
      return;
    }
    double peak_mb = static_cast<double>(usage.ru_maxrss) / 1024;  // ru_maxrss is in KiB
    state.counters["peak_MB"] = peak_mb;
    bool over = peak_mb > kBudgetMb;
    state.SetLabel(std::string(mode) + (over ? ": OVER THE 200 MB BUDGET" : ": within the 200 MB budget"));
    if (over)
      std::fprintf(stderr, "memory_bench: the %s ride peaked at %.0f MB, over the 200 MB budget\n", mode, peak_mb);
    fs::remove_all(dir);
  }
}
BENCHMARK(BM_WindowedRidePeakMemory)
    ->ArgName(std::string(sw::pref::mudu))
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::unique_ptr<VirtualDisplay> display;
  if (!has_display()) {
    std::string error;
    display = VirtualDisplay::start(error);
    if (!display) {
      std::printf("memory_bench: skipped: no display, and %s\n", error.c_str());
      return 0;
    }
    setenv("DISPLAY", display->name().c_str(), 1);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
