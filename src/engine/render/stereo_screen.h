// The screen as the player sees it while a stereo camera draws: the 2D layers (the canvas, the
// overlay GUI) float in front of each eye, so a tap on a control lands where the control was seen,
// not where the flat screen would have it. The GUIs ask it where the pointer is on their screen.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/system.h"
#include "engine/render/stereo_layout.h"

namespace sw {

class Screen;
class StereoCamera;

class StereoScreen : public EngineSystem {
 public:
  explicit StereoScreen(const Screen& screen) : screen_(screen) {}

  void on_component_active(Component& c) override;
  void on_component_inactive(Component& c) override;

  // The layout of the stereo camera drawing now, if one is.
  std::optional<StereoLayout> layout() const;
  // Where a point of the screen as seen (pixels, y down) lies on the 2D layers: the point itself
  // without a stereo camera, none where no eye shows the layers.
  std::optional<Vec2> layers_point(Vec2 seen) const;
  // Where a point of the 2D layers is seen: in the left eye under a stereo camera.
  Vec2 seen_point(Vec2 layers) const;

 private:
  const Screen& screen_;
  std::vector<StereoCamera*> stereos_;  // enabled, on active objects, in the order they came
};

}  // namespace sw
