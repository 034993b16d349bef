#include "engine/render/stereo_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"

namespace sw {

Rect viewport_pixels(const Camera& camera, int tw, int th) {
  Rect v = camera.viewport;
  v.x = clamp01(v.x);
  v.y = clamp01(v.y);
  v.width = clamp(v.width, 0.0f, 1.0f - v.x);
  v.height = clamp(v.height, 0.0f, 1.0f - v.y);
  return {static_cast<float>(std::lround(v.x * tw)), static_cast<float>(std::lround(v.y * th)),
          static_cast<float>(std::lround(v.width * tw)), static_cast<float>(std::lround(v.height * th))};
}

Vec2 lens_source(Vec2 p, float aspect, float k1, float k2) {
  // As the lens pass's shader reckons it: the radius on a square whose diagonal is the eye's.
  const float qx = p.x * aspect;
  const float r2 = (qx * qx + p.y * p.y) / (aspect * aspect + 1) * 2;
  return p * (1 + k1 * r2 + k2 * r2 * r2);
}

StereoLayout stereo_layout(const Camera& camera, const StereoCamera& stereo, int screen_width, int screen_height) {
  StereoLayout l;
  l.screen_width = std::max(1, screen_width);
  l.screen_height = std::max(1, screen_height);
  l.lens = stereo.distortion;
  l.k1 = stereo.distortion_k1;
  l.k2 = stereo.distortion_k2;
  const Rect v = viewport_pixels(camera, l.screen_width, l.screen_height);
  const float ew = std::floor(v.width / 2);
  const float aspect = v.height > 0 ? ew / v.height : 1;
  // The layers float at canvas_distance: each eye sees them shifted towards the nose by half the
  // eye separation, as the eye's projection puts it.
  const float f = 1.0f / std::tan(camera.field_of_view * kDegToRad * 0.5f);
  const float parallax = stereo.canvas_distance > 0.01f && aspect > 0
                             ? f / aspect * stereo.eye_separation * 0.5f / stereo.canvas_distance
                             : 0;
  // The screen's shape, across canvas_fill of the eye's width.
  const float across = clamp(stereo.canvas_fill, 0.05f, 1.0f);
  const float down = v.height > 0 ? across * ew / v.height * l.screen_height / l.screen_width : 0;
  for (int e = 0; e < 2; ++e) {
    const float side = e == 0 ? -1.0f : 1.0f;
    const float centre = 0.5f - side * parallax * 0.5f;
    l.eyes[e] = {{v.x + e * ew, v.y, ew, v.height}, {centre - across * 0.5f, 0.5f - down * 0.5f, across, down}};
  }
  return l;
}

std::optional<Vec2> StereoLayout::layers_point(Vec2 seen) const {
  for (const Eye& eye : eyes) {
    const Rect& v = eye.viewport;
    if (!v.contains(seen) || v.width <= 0 || v.height <= 0) continue;
    // Across the eye, -1..1 with y up, then where the lens pass took that pixel from.
    Vec2 p{(seen.x - v.x) / v.width * 2 - 1, 1 - (seen.y - v.y) / v.height * 2};
    if (lens) p = lens_source(p, v.width / v.height, k1, k2);
    if (std::fabs(p.x) > 1 || std::fabs(p.y) > 1) return std::nullopt;  // the lens shows black there
    const Vec2 in_picture{(p.x + 1) * 0.5f, (1 - p.y) * 0.5f};
    if (!eye.layers.contains(in_picture)) return std::nullopt;
    return Vec2{(in_picture.x - eye.layers.x) / eye.layers.width * static_cast<float>(screen_width),
                (in_picture.y - eye.layers.y) / eye.layers.height * static_cast<float>(screen_height)};
  }
  return std::nullopt;
}

Vec2 StereoLayout::seen_point(int e, Vec2 layers) const {
  const Eye& eye = eyes[static_cast<size_t>(std::clamp(e, 0, 1))];
  const Rect& v = eye.viewport;
  const Vec2 in_picture{eye.layers.x + layers.x / static_cast<float>(screen_width) * eye.layers.width,
                        eye.layers.y + layers.y / static_cast<float>(screen_height) * eye.layers.height};
  const Vec2 source{in_picture.x * 2 - 1, 1 - in_picture.y * 2};
  Vec2 p = source;
  if (lens && v.height > 0 && (source.x != 0 || source.y != 0)) {
    // The distortion moves a point straight out from the middle, further the further out it is:
    // the pixel showing the source lies on the way to it, found by halving.
    float lo = 0, hi = 2;
    for (int i = 0; i < 32; ++i) {
      const float t = (lo + hi) * 0.5f;
      const Vec2 at = lens_source(source * t, v.width / v.height, k1, k2);
      (std::fabs(at.x) + std::fabs(at.y) < std::fabs(source.x) + std::fabs(source.y) ? lo : hi) = t;
    }
    p = source * ((lo + hi) * 0.5f);
  }
  return {v.x + (p.x + 1) * 0.5f * v.width, v.y + (1 - p.y) * 0.5f * v.height};
}

}  // namespace sw
