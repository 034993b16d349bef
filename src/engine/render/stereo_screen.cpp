/*
 * Keeps a list of the active stereo cameras and answers point queries through the first whose own
 * object has an enabled Camera, reckoning the layout afresh on each call so that it follows the
 * current screen size.
 */
#include "engine/render/stereo_screen.h"

#include <algorithm>

#include "platform/render.h"
#include "platform/screen.h"

namespace sw {

void StereoScreen::on_component_active(Component& c) {
  auto* s = dynamic_cast<StereoCamera*>(&c);
  if (s && std::find(stereos_.begin(), stereos_.end(), s) == stereos_.end()) stereos_.push_back(s);
}

void StereoScreen::on_component_inactive(Component& c) {
  if (auto* s = dynamic_cast<StereoCamera*>(&c)) std::erase(stereos_, s);
}

std::optional<StereoLayout> StereoScreen::layout() const {
  for (const StereoCamera* s : stereos_) {
    const Camera* camera = s->game_object().get_component<Camera>();
    if (camera && camera->is_active_and_enabled()) return stereo_layout(*camera, *s, screen_.width(), screen_.height());
  }
  return std::nullopt;
}

std::optional<Vec2> StereoScreen::layers_point(Vec2 seen) const {
  auto l = layout();
  // An empty result from the layout passes through as it is, so callers can tell it from the
  // unchanged point.
  return l ? l->layers_point(seen) : std::optional<Vec2>(seen);
}

Vec2 StereoScreen::seen_point(Vec2 layers) const {
  auto l = layout();
  return l ? l->seen_point(0, layers) : layers;
}

}  // namespace sw
