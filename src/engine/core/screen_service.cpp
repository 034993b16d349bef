#include "engine/core/screen_service.h"

#include <cmath>

namespace sw {

namespace {

float inset(float v) { return std::isfinite(v) && v > 0 ? v : 0; }

}  // namespace

void ScreenService::set_safe_insets(float left, float top, float right, float bottom) {
  inset_left_ = inset(left);
  inset_top_ = inset(top);
  inset_right_ = inset(right);
  inset_bottom_ = inset(bottom);
}

Rect ScreenService::safe_area() const {
  const float w = static_cast<float>(width_ > 0 ? width_ : 0), h = static_cast<float>(height_ > 0 ? height_ : 0);
  Rect r{0, 0, w, h};
  // Insets that meet or cross leave nothing to draw in: the whole screen is better than none.
  if (inset_left_ + inset_right_ < w) {
    r.x = inset_left_;
    r.width = w - inset_left_ - inset_right_;
  }
  if (inset_top_ + inset_bottom_ < h) {
    r.y = inset_top_;
    r.height = h - inset_top_ - inset_bottom_;
  }
  return r;
}

std::vector<Rect> ScreenService::views() const {
  std::vector<Rect> v = views_ ? views_() : std::vector<Rect>{};
  if (v.empty()) v.push_back(safe_area());
  return v;
}

}  // namespace sw
