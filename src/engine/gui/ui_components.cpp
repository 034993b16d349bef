/*
 * Places a canvas element within its parent's rectangle and passes clicks on to a button's
 * handlers.
 */
#include "platform/ui.h"

namespace sw {

Rect RectTransform::place_in(const Rect& parent) const {
  Vec2 box_min{parent.x + anchor_min.x * parent.width, parent.y + anchor_min.y * parent.height};
  Vec2 box_max{parent.x + anchor_max.x * parent.width, parent.y + anchor_max.y * parent.height};
  Vec2 box_size = box_max - box_min;
  // Centred anchors and pivot, size 100x40 and no offset in a 400x300 parent give {150, 130, 100,
  // 40}.
  Vec2 own{box_size.x + size.x, box_size.y + size.y};
  Vec2 pivot_at{box_min.x + box_size.x * pivot.x + position.x, box_min.y + box_size.y * pivot.y + position.y};
  return {pivot_at.x - own.x * pivot.x, pivot_at.y - own.y * pivot.y, own.x, own.y};
}

void Button::click() {
  if (!interactable || !is_active_and_enabled()) return;
  onClick.invoke();
}

}  // namespace sw
