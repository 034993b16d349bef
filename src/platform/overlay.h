// Views an SDK puts over the game, as a phone's ads SDK adds its own views above the app's:
// they are drawn above everything and see the screen's clicks and touches before the game does.
// Screen pixels, origin top-left, y down. Everything here runs on the main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace sw {

// What an overlay draws with, in the screen's default font.
class OverlayPainter {
 public:
  virtual ~OverlayPainter() = default;
  virtual void fill(const Rect& r, const Color& c) = 0;
  // One line, `size` pixels tall, centred in r.
  virtual void text(const Rect& r, std::string_view s, float size, const Color& c) = 0;
  virtual float text_width(std::string_view s, float size) = 0;
};

// A control of an overlay that can be tapped now.
struct OverlayControl {
  std::string name;  // "close": the close control of a full-screen ad
  Rect rect;
  double since = 0;  // unscaled seconds when it came up
};

class Overlay {
 public:
  virtual ~Overlay() = default;
  // Every drawn frame, above the game and every layer of its own.
  virtual void draw(OverlayPainter& painter) = 0;
  // Whether it holds the screen's clicks and touches: while it does the game gets none. Asked at
  // the end of every frame, for the next one.
  virtual bool holds_input() const = 0;
  // Whether it covers the app as a phone's full-screen ad does: while one does, the game stands
  // still (its clocks, sequences, physics and sounds) and goes on from the same instant once
  // none does. Asked at the end of every frame, for the next one.
  virtual bool covers_app() const = 0;
  // A click or touch that ended, in a frame it held, at that point.
  virtual void tap(Vec2 point) = 0;
  // What can be tapped now, as a player sees it.
  virtual std::vector<OverlayControl> controls() const = 0;
};

}  // namespace sw
