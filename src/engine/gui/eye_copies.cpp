#include "engine/gui/eye_copies.h"

#include <cmath>

namespace sw {

namespace {

bool near(float a, float b) { return std::fabs(a - b) < 0.5f; }

// Whether `right` is `left`'s copy for the other eye: the same drawing half a screen to the right.
bool twins(const GuiDrawItem& left, const GuiDrawItem& right, float half) {
  if (left.kind == GuiDrawItem::Kind::Button || left.kind != right.kind || left.texture != right.texture ||
      left.text != right.text)
    return false;
  const Rect a = left.screen_rect(), b = right.screen_rect();
  return near(b.x - a.x, half) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height) &&
         a.x_max() <= half + 0.5f;
}

}  // namespace

std::vector<std::optional<float>> eye_shifts(const GuiDrawList& list, int eye) {
  const float half = static_cast<float>(list.screen_width) * 0.5f;
  const size_t n = list.items.size();
  std::vector<std::optional<float>> shifts(n, 0.0f);
  std::vector<bool> paired(n, false);
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n && !paired[i]; ++j) {
      if (i == j || paired[j] || !twins(list.items[i], list.items[j], half)) continue;
      paired[i] = paired[j] = true;
      // The left copy is the left eye's, the right one the right eye's; each moves to the middle.
      shifts[i] = eye == 0 ? std::optional<float>(half * 0.5f) : std::nullopt;
      shifts[j] = eye == 1 ? std::optional<float>(-half * 0.5f) : std::nullopt;
    }
  }
  return shifts;
}

}  // namespace sw
