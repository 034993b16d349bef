// The 2D canvas as the SDKs' overlays draw on it (platform/overlay.h): one font, text centred.
#pragma once

#include <memory>

#include "engine/render/canvas_2d.h"
#include "platform/overlay.h"

namespace sw {

class CanvasOverlayPainter final : public OverlayPainter {
 public:
  CanvasOverlayPainter(Canvas2D& canvas, std::shared_ptr<Font> font) : canvas_(canvas), font_(std::move(font)) {}

  void fill(const Rect& r, const Color& c) override { canvas_.fill(r, c); }
  void text(const Rect& r, std::string_view s, float size, const Color& c) override {
    canvas_.text(r, s, style(size, c));
  }
  float text_width(std::string_view s, float size) override { return canvas_.measure(s, style(size, {})).x; }

 private:
  static constexpr int kCentred = 4;  // TextStyle's anchor: middle row, centre column
  TextStyle style(float size, const Color& c) const { return {font_, size, c, kCentred, false}; }

  Canvas2D& canvas_;
  std::shared_ptr<Font> font_;  // null: the built-in line font
};

}  // namespace sw
