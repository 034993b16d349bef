// The screen the game draws on.
#pragma once

namespace sw {

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int width() const = 0;   // pixels
  virtual int height() const = 0;  // pixels
  virtual float dpi() const = 0;   // 0 when unknown
  // Seconds before the screen dims; kNeverSleep keeps it on.
  static constexpr int kNeverSleep = -1;
  virtual void set_sleep_timeout(int seconds) = 0;
  virtual int sleep_timeout() const = 0;
};

}  // namespace sw
