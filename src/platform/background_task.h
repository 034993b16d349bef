// Work the desktop does on a thread of its own. A browser page served without special headers
// has no threads: there the work runs on the calling (main) thread, at once, in the same order.
#pragma once

#include <functional>
#include <thread>

namespace sw {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

class BackgroundTask {
 public:
  BackgroundTask() = default;
  ~BackgroundTask() { wait(); }
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Starts `work` after the previous work has finished.
  void start(std::function<void()> work) {
    wait();
    if constexpr (kThreadsAvailable)
      thread_ = std::thread(std::move(work));
    else
      work();
  }
  // Waits until the work has finished.
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;  // the running or last work, where threads are available
};

}  // namespace sw
