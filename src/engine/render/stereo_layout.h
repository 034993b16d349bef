// Where a stereo camera shows things on the screen: its two eyes side by side, each eye's picture
// pre-distorted for the viewer's lens, and in each the rectangle where the screen's 2D layers (the
// canvas, the overlay GUI) float in front of the eye. Geometry only: the renderer draws by it and
// the GUIs map a tap back through it, with or without a GPU.
#pragma once

#include <array>
#include <optional>

#include "platform/math.h"

namespace sw {

class Camera;
class StereoCamera;

// A camera's viewport in whole pixels of a target of that size, y down.
Rect viewport_pixels(const Camera& camera, int target_width, int target_height);

struct StereoLayout {
  struct Eye {
    Rect viewport;  // on the screen, pixels, y down
    Rect layers;    // where the 2D layers sit in the eye's picture: fractions of it, y down
  };
  std::array<Eye, 2> eyes;  // left, then right
  int screen_width = 1, screen_height = 1;
  bool lens = false;  // the pictures go through the lens pass
  float k1 = 0, k2 = 0;

  // Where a point of the screen, as the player sees it (pixels, y down), lies on the 2D layers'
  // own screen; none outside both eyes' layer rectangles.
  std::optional<Vec2> layers_point(Vec2 seen) const;
  // Where a point of the 2D layers' screen is seen in that eye (0 left, 1 right).
  Vec2 seen_point(int eye, Vec2 layers) const;
};

// The layout of a stereo camera and the camera it draws for, on a screen of that size.
StereoLayout stereo_layout(const Camera& camera, const StereoCamera& stereo, int screen_width, int screen_height);

// The point of an eye's picture the lens pass shows at `p`, both -1..1 across the eye, y up, for an
// eye of that aspect (width / height): the barrel pre-distortion's formula.
Vec2 lens_source(Vec2 p, float aspect, float k1, float k2);

}  // namespace sw
