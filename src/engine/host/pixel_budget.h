// How many pixels a browser canvas draws: the backing store of a page of a given CSS size, capped
// by a pixel budget (1.5 megapixels, and at most two pixels a CSS pixel, whichever is smaller)
// that adapts to the frames. Frames slower than the display's interval take it down, by as many
// steps as the pixels they would keep up with; once they keep up for a while a step back up is
// tried, and a try that slows them again is taken
// back and waits twice as long before the next, so the size settles instead of pumping. It never
// goes below one pixel a CSS pixel (or the device's own ratio, where that is less): the GUI stays
// sharp.
#pragma once

#include <array>

namespace sw {

class PixelBudget {
 public:
  static constexpr double kMaxPixels = 1.5e6;
  static constexpr double kMaxRatio = 2.0;       // backing pixels a CSS pixel, across
  static constexpr double kStep = 0.85;          // of the ratio a step down keeps
  static constexpr int kWindow = 30;             // frames a judgement takes
  static constexpr double kSlow = 1.2;           // a median interval past this many display intervals
  static constexpr double kKeepingUp = 1.1;      // one within this many keeps up
  static constexpr double kFirstWait = 3.0;      // seconds of keeping up before a step up is tried
  static constexpr double kLongestWait = 120.0;  // a failed try doubles the wait, up to this
  static constexpr double kIgnored = 0.25;       // an interval past this (a hidden tab, a load) says nothing

  struct Size {
    int width = 0, height = 0;
  };

  explicit PixelBudget(double display_interval = 1.0 / 60) : display_(display_interval) {}

  // The page: its CSS size and the device's pixel ratio. Unusable values (none, negative, not a
  // number) count as one CSS pixel at a ratio of 1.
  void set_page(double css_width, double css_height, double device_ratio);
  // Backing pixels a CSS pixel at the budget now, and the backing store they make.
  double ratio() const;
  Size backing() const;

  // One frame's interval in seconds; true when the backing store changed with it.
  bool frame(double interval);
  int steps_down() const { return steps_; }

 private:
  double cap() const;    // the ratio with the whole budget
  double floor() const;  // the ratio it never goes below
  int most_steps() const;

  double display_;  // the display's interval, seconds
  double css_w_ = 1, css_h_ = 1, device_ = 1;
  int steps_ = 0;                         // below the cap
  std::array<double, kWindow> recent_{};  // intervals since the last judgement
  int count_ = 0;                         // of them
  double kept_up_ = 0;                    // seconds of keeping up since the last change
  double wait_ = kFirstWait;              // of keeping up before the next step up
  bool trying_ = false;                   // the last change was a step up not yet borne out
};

}  // namespace sw
