// Frame time, time scale and the fixed-step accumulator.
#pragma once

#include <algorithm>
#include <atomic>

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
  double unscaled_time() const override { return unscaled_time_.load(std::memory_order_relaxed); }
  int64_t frame() const override { return frame_.load(std::memory_order_relaxed); }
  bool in_fixed_step() const override { return in_fixed_; }

  // Starts a frame of the given real duration; returns the number of fixed steps it holds.
  int begin_frame(double real_dt) {
    frame_.fetch_add(1, std::memory_order_relaxed);
    unscaled_delta_ = static_cast<float>(real_dt);
    unscaled_time_.store(unscaled_time_.load(std::memory_order_relaxed) + real_dt, std::memory_order_relaxed);
    double clamped = std::min(real_dt, kMaxFrameTime);
    double scaled = clamped * scale_;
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

 private:
  float scale_ = 1;
  float delta_ = 0;
  float unscaled_delta_ = 0;
  double time_ = 0;
  double accumulator_ = 0;
  bool in_fixed_ = false;
  std::atomic<double> unscaled_time_{0};  // read by the log from any thread
  std::atomic<int64_t> frame_{0};
};

}  // namespace sw
