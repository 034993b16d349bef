// The screen the game draws on.
#pragma once

#include <vector>

#include "platform/math.h"

namespace sw {

class Screen {
 public:
  virtual ~Screen() = default;
  virtual int width() const = 0;   // pixels
  virtual int height() const = 0;  // pixels
  virtual float dpi() const = 0;   // 0 when unknown
  // The part of the screen that no notch, rounded corner or system bar covers (pixels, y down):
  // where controls and text belong. The world view still fills the whole screen. The whole screen
  // where nothing cuts into it.
  virtual Rect safe_area() const = 0;
  // The parts of the screen each seen as a screen of its own, where an SDK places its views
  // (pixels, y down): the safe area, or while a stereo camera shows the screen in each eye, each
  // eye's part of it, the left first.
  virtual std::vector<Rect> views() const = 0;
  // Seconds before the screen dims; kNeverSleep keeps it on.
  static constexpr int kNeverSleep = -1;
  virtual void set_sleep_timeout(int seconds) = 0;
  virtual int sleep_timeout() const = 0;

  // Pixels per density-independent point (1/160 inch), as phones size what a finger touches;
  // a screen of unknown density counts one pixel a point.
  float pixels_per_point() const { return dpi() > 0 ? dpi() / 160.0f : 1.0f; }
};

}  // namespace sw
