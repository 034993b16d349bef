// Game time. Scaled time stops while the time scale is 0; the game's real (unscaled) time runs on
// then. Both stand still while a full-screen view of an SDK covers the app (a full-screen ad), as
// a phone's app stands still under one; the device's clock never stops.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace sw {

class Time {
 public:
  virtual ~Time() = default;
  // Scaled seconds of this frame; the fixed step while a fixed step runs; 0 while covered.
  virtual float delta() const = 0;
  // Real seconds of this frame; 0 while covered.
  virtual float unscaled_delta() const = 0;
  virtual float fixed_delta() const = 0;
  virtual float time_scale() const = 0;
  virtual void set_time_scale(float scale) = 0;
  // Seconds since start at the beginning of this frame.
  virtual double time() const = 0;
  virtual double unscaled_time() const = 0;
  // Seconds since the app started on the device's clock, which runs on under a cover: the clock
  // of the log, the SDKs and the player's input.
  virtual double device_time() const = 0;
  // A full-screen view covers the app this frame: the game stands still.
  virtual bool covered() const = 0;
  virtual int64_t frame() const = 0;
  virtual bool in_fixed_step() const = 0;

  // Frames last whole ticks: the host's times are rounded to them, the rest carried on to the
  // next frame, so that a replay can run frames of exactly the lengths it recorded.
  static constexpr int32_t kTicksPerSecond = 1200;
  virtual int32_t frame_ticks() const = 0;
  // From the next frame on, each frame lasts what `next` gives, in ticks, instead of what the host
  // measured (a negative length: the game stands still, as under a full-screen ad); once it gives
  // nothing the host's times count again.
  virtual void play_frames(std::function<std::optional<int32_t>()> next) = 0;
};

}  // namespace sw
