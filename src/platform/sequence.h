// Timed sequences: C++20 coroutines owned by a behaviour, resumed by the engine once per frame.
//
//   sw::Sequence fade() {
//     co_await sw::seconds(1.0);       // scaled game time: stops while paused
//     co_await sw::real_seconds(2.0);  // real time: runs on while paused
//   }
//   start_sequence(fade());
#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace sw {

struct Wait {
  enum class Clock { None, Scaled, Real, NextFrame };
  Clock clock = Clock::None;
  double seconds = 0;
};

class Sequence {
 public:
  struct promise_type {
    Wait wait;                     // what the sequence waits for after its last step
    std::exception_ptr exception;  // escaped a step; the engine logs it and ends the sequence
    Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() {
    if (handle_) handle_.destroy();
  }

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }
  // Runs the next step; returns false once the sequence has finished.
  bool resume() {
    if (done()) return false;
    handle_.promise().wait = {};
    handle_.resume();
    return !handle_.done();
  }
  const Wait& wait() const { return handle_.promise().wait; }
  std::exception_ptr exception() const { return handle_ ? handle_.promise().exception : nullptr; }

 private:
  Handle handle_;
};

struct WaitAwaiter {
  Wait wait;
  bool await_ready() const noexcept { return false; }
  // Kept out of line: clang 14 crashes splitting some coroutines at -O2 when this is inlined.
  [[gnu::noinline]] void await_suspend(Sequence::Handle h) const noexcept { h.promise().wait = wait; }
  void await_resume() const noexcept {}
};

// Waits the given seconds of scaled game time (held while the time scale is 0).
inline WaitAwaiter seconds(double s) { return {{Wait::Clock::Scaled, s}}; }
// Waits the given seconds of real time.
inline WaitAwaiter real_seconds(double s) { return {{Wait::Clock::Real, s}}; }
// Waits until the next frame's resume point.
inline WaitAwaiter next_frame() { return {{Wait::Clock::NextFrame, 0}}; }

}  // namespace sw
