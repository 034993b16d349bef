// Where a control takes taps: its picture grown to a finger's size. A control drawn smaller than
// kMinTouchPoints on either side takes taps over that much around its middle, kept on the screen
// where it fits, so a small button in a corner is as easy to hit as a large one.
#pragma once

#include <algorithm>

#include "platform/math.h"

namespace sw {

inline constexpr float kMinTouchPoints = 48;

// The touch area of a control drawn at `picture` (pixels, y down) on a screen of that size, for a
// finger of `min_size` pixels.
inline Rect touch_area(const Rect& picture, float min_size, float screen_width, float screen_height) {
  auto grow = [min_size](float start, float length, float screen) {
    if (length >= min_size) return std::pair{start, length};
    float s = start - (min_size - length) / 2;
    if (min_size <= screen) s = std::clamp(s, 0.0f, screen - min_size);
    return std::pair{s, min_size};
  };
  auto [x, w] = grow(picture.x, picture.width, screen_width);
  auto [y, h] = grow(picture.y, picture.height, screen_height);
  return {x, y, w, h};
}

}  // namespace sw
