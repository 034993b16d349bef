// A virtual canvas laid out at a reference size and scaled uniformly into an area of the screen,
// as a canvas scaler that matches the width or the height does: the one factor for both axes that
// keeps the whole reference size inside the area. The canvas is then the area in canvas units: as
// large as the reference on one axis and larger on the other, so nothing is stretched, and an
// element laid out on the reference keeps its place against the edge or corner it is anchored to.
//
//   CanvasFit fit = CanvasFit::into(gui().safe_area(), {1280, 800});
//   gui().set_matrix(fit.matrix());
//   gui().button(fit.anchored({1180, 10, 90, 90}, CanvasFit::kTopRight), "", style);
#pragma once

#include <algorithm>
#include <cmath>

#include "platform/math.h"

namespace sw {

struct CanvasFit {
  // Anchors: where on the reference an element holds on to (0..1 of it, (0, 0) the top-left).
  static constexpr Vec2 kTopLeft{0, 0}, kTop{0.5f, 0}, kTopRight{1, 0}, kLeft{0, 0.5f}, kCentre{0.5f, 0.5f},
      kRight{1, 0.5f}, kBottomLeft{0, 1}, kBottom{0.5f, 1}, kBottomRight{1, 1};

  Vec2 reference{1, 1};  // canvas units the layout was made for
  float scale = 1;       // screen pixels per canvas unit
  Vec2 origin;           // screen pixel (y down) of the canvas's (0, 0): the area's top-left corner
  Vec2 size{1, 1};       // the area in canvas units; at least the reference on both axes

  // The fit of a reference size into an area (pixels, y down). An empty area or reference (a
  // window minimised to nothing) keeps the reference at one pixel a unit.
  static CanvasFit into(const Rect& area, Vec2 reference) {
    CanvasFit f;
    if (!(reference.x > 0) || !(reference.y > 0)) return f;
    f.reference = reference;
    f.size = reference;
    f.origin = {area.x, area.y};
    if (!(area.width > 0) || !(area.height > 0)) return f;
    f.scale = std::min(area.width / reference.x, area.height / reference.y);
    f.size = {std::max(reference.x, area.width / f.scale), std::max(reference.y, area.height / f.scale)};
    return f;
  }

  // Canvas units to screen pixels: the GUI matrix.
  Mat4 matrix() const {
    Mat4 m = Mat4::scale({scale, scale, 1});
    m.m[12] = origin.x;
    m.m[13] = origin.y;
    return m;
  }
  Rect to_screen(const Rect& r) const {
    return {origin.x + r.x * scale, origin.y + r.y * scale, r.width * scale, r.height * scale};
  }
  Rect to_canvas(const Rect& pixels) const {
    return {(pixels.x - origin.x) / scale, (pixels.y - origin.y) / scale, pixels.width / scale, pixels.height / scale};
  }
  // A rectangle of the reference layout, moved with its anchor as the canvas outgrows the reference.
  Rect anchored(const Rect& r, Vec2 anchor) const {
    return {r.x + anchor.x * (size.x - reference.x), r.y + anchor.y * (size.y - reference.y), r.width, r.height};
  }
};

}  // namespace sw
