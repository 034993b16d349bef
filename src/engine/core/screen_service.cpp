#include "engine/core/screen_service.h"

#include <algorithm>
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
  const Rect safe = safe_area();
  std::vector<Rect> v = views_ ? views_() : std::vector<Rect>{};
  // An eye's part of the screen still has the notches and bars over it where they cut in.
  for (Rect& r : v) {
    const float x0 = std::max(r.x, safe.x), y0 = std::max(r.y, safe.y);
    const float x1 = std::min(r.x_max(), safe.x_max()), y1 = std::min(r.y_max(), safe.y_max());
    r = x1 > x0 && y1 > y0 ? Rect{x0, y0, x1 - x0, y1 - y0} : r;
  }
  if (v.empty()) v.push_back(safe);
  return v;
}

}  // namespace sw
