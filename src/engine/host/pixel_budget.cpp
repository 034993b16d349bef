#include "engine/host/pixel_budget.h"

#include <algorithm>
#include <cmath>

namespace sw {

namespace {

double usable(double v) { return std::isfinite(v) && v > 0 ? v : 1.0; }

}  // namespace

void PixelBudget::set_page(double css_width, double css_height, double device_ratio) {
  css_w_ = usable(css_width);
  css_h_ = usable(css_height);
  device_ = usable(device_ratio);
  steps_ = std::min(steps_, most_steps());
}

double PixelBudget::cap() const { return std::min({device_, kMaxRatio, std::sqrt(kMaxPixels / (css_w_ * css_h_))}); }

double PixelBudget::floor() const { return std::min(device_, 1.0); }

int PixelBudget::most_steps() const {
  const double top = cap(), bottom = floor();
  if (top <= bottom) return 0;
  return static_cast<int>(std::ceil(std::log(bottom / top) / std::log(kStep) - 1e-9));
}

double PixelBudget::ratio() const { return std::max(floor(), cap() * std::pow(kStep, steps_)); }

PixelBudget::Size PixelBudget::backing() const {
  const double r = ratio();
  return {std::max(1, static_cast<int>(std::lround(css_w_ * r))),
          std::max(1, static_cast<int>(std::lround(css_h_ * r)))};
}

bool PixelBudget::frame(double interval) {
  if (!(interval > 0) || interval > kIgnored) return false;
  recent_[static_cast<size_t>(count_++)] = interval;
  if (count_ < kWindow) return false;
  std::array<double, kWindow> sorted = recent_;
  std::nth_element(sorted.begin(), sorted.begin() + kWindow / 2, sorted.end());
  const double median = sorted[kWindow / 2];
  double spent = 0;
  for (double i : recent_) spent += i;
  count_ = 0;

  const int before = steps_;
  if (median > display_ * kSlow) {
    kept_up_ = 0;
    // A step up the frames could not bear: back down, and the next try waits longer.
    if (trying_) wait_ = std::min(wait_ * 2, kLongestWait);
    trying_ = false;
    // A frame's cost follows its pixels, though not wholly: as many steps as take the pixels down
    // to what would keep up, rounded down, so that a slow device settles in a judgement or two
    // and not a step every few seconds.
    const double keeps_up = std::sqrt(display_ * kKeepingUp / median);  // of the ratio now
    const int steps = std::max(1, static_cast<int>(std::floor(std::log(keeps_up) / std::log(kStep))));
    steps_ = std::min(steps_ + steps, most_steps());
  } else {
    trying_ = false;
    if (median <= display_ * kKeepingUp)
      kept_up_ += spent;
    else
      kept_up_ = 0;  // between slow and keeping up: it stays as it is
    if (steps_ > 0 && kept_up_ >= wait_) {
      --steps_;
      trying_ = true;
      kept_up_ = 0;
    }
  }
  return steps_ != before;
}

}  // namespace sw
