// Frame time, time scale and the fixed-step accumulator; the game's clocks held while covered.
#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/time.h"

namespace sw {

class ClockService : public Time {
 public:
  static constexpr float kFixedStep = 0.02f;
  static constexpr double kMaxFrameTime = 1.0 / 3.0;

  float delta() const override { return in_fixed_ ? fixed_delta() : delta_; }
  float unscaled_delta() const override { return in_fixed_ ? kFixedStep : unscaled_delta_; }
  float fixed_delta() const override { return kFixedStep; }
  float time_scale() const override { return scale_; }
  void set_time_scale(float s) override { scale_ = std::max(0.0f, s); }
  double time() const override { return time_; }
  double unscaled_time() const override { return unscaled_time_; }
  double device_time() const override { return device_time_.load(std::memory_order_relaxed); }
  bool covered() const override { return covered_; }
  int64_t frame() const override { return frame_.load(std::memory_order_relaxed); }
  bool in_fixed_step() const override { return in_fixed_; }
  int32_t frame_ticks() const override { return ticks_; }
  void play_frames(std::function<std::optional<int32_t>()> next) override { played_ = std::move(next); }

  // What runs on under a cover (the ads service) counts its waits on these: scaled and real time
  // as if nothing covered the app.
  double service_time() const { return service_time_; }
  double service_unscaled_time() const { return device_time(); }

  // Starts a frame of the given real duration, covered or not; returns the number of fixed steps
  // it holds (none while covered: the game's clocks stand still). A replay's frame can say that
  // its recording stood still there (a negative length): it stands still again.
  int begin_frame(double host_dt, bool covered = false) {
    frame_.fetch_add(1, std::memory_order_relaxed);
    std::optional<int32_t> played = played_ ? played_() : std::nullopt;
    if (!played) played_ = nullptr;
    covered_ = covered || (played && *played < 0);
    if (covered_) {
      // The steady length (ticks_) waits for the game's next frame.
      device_time_.store(device_time_.load(std::memory_order_relaxed) + host_dt, std::memory_order_relaxed);
      service_time_ += std::min(host_dt, kMaxFrameTime) * scale_;
      delta_ = 0;
      unscaled_delta_ = 0;
      return 0;
    }
    const double real_dt = frame_length(host_dt, played);
    device_time_.store(device_time_.load(std::memory_order_relaxed) + real_dt, std::memory_order_relaxed);
    const double scaled = std::min(real_dt, kMaxFrameTime) * scale_;
    service_time_ += scaled;
    unscaled_delta_ = static_cast<float>(real_dt);
    unscaled_time_ += real_dt;
    delta_ = static_cast<float>(scaled);
    time_ += scaled;
    accumulator_ += scaled;
    int steps = 0;
    // The tolerance keeps steps from slipping a frame through float noise (3 x 1/60 = 0.05).
    while (accumulator_ + 1e-9 >= kFixedStep) {
      accumulator_ -= kFixedStep;
      ++steps;
    }
    return steps;
  }
  void set_in_fixed_step(bool f) { in_fixed_ = f; }
  void restart_fixed_steps() { accumulator_ = 0; }

 private:
  // The frame's length in whole ticks: the played one, or the host's with the rest carried. A
  // steady screen's frames keep one length while the host's times only jitter about it (the game
  // runs at most this far from real time), so a frame's length changes only with the rate.
  static constexpr double kSteadyTicks = 2.5;
  double frame_length(double host_dt, std::optional<int32_t> played) {
    if (played) {
      ticks_ = *played;
    } else {
      carry_ += std::max(0.0, host_dt);
      const double wanted = carry_ * kTicksPerSecond;
      if (std::fabs(wanted - ticks_) > kSteadyTicks || ticks_ == 0)
        ticks_ = static_cast<int32_t>(std::min<long long>(std::llround(wanted), INT32_MAX));
      carry_ -= ticks_ / static_cast<double>(kTicksPerSecond);
    }
    return ticks_ / static_cast<double>(kTicksPerSecond);
  }

  float scale_ = 1;
  float delta_ = 0;
  float unscaled_delta_ = 0;
  double time_ = 0;
  double unscaled_time_ = 0;
  double service_time_ = 0;  // scaled, never held
  double accumulator_ = 0;
  bool in_fixed_ = false;
  bool covered_ = false;
  int32_t ticks_ = 0;  // this frame's length
  double carry_ = 0;   // what the host's times had beyond the ticks so far (half a tick either way)
  std::function<std::optional<int32_t>()> played_;  // the frames' lengths while a replay gives them
  std::atomic<double> device_time_{0};              // read by the log from any thread
  std::atomic<int64_t> frame_{0};
};

}  // namespace sw
