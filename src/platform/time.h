// Game time. Scaled time stops while the time scale is 0; real (unscaled) time never stops.
#pragma once

#include <cstdint>

namespace sw {

class Time {
 public:
  virtual ~Time() = default;
  // Scaled seconds of this frame; the fixed step while a fixed step runs.
  virtual float delta() const = 0;
  virtual float unscaled_delta() const = 0;
  virtual float fixed_delta() const = 0;
  virtual float time_scale() const = 0;
  virtual void set_time_scale(float scale) = 0;
  // Seconds since start at the beginning of this frame.
  virtual double time() const = 0;
  virtual double unscaled_time() const = 0;
  virtual int64_t frame() const = 0;
  virtual bool in_fixed_step() const = 0;
};

}  // namespace sw
