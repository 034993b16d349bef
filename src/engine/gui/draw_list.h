// What the overlay draws, for the renderer and the state dump. Both lists are rebuilt every frame
// and hold what was drawn in drawing order (later items on top).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/gui.h"
#include "platform/math.h"

namespace sw {

// Rectangle through a scale-and-offset matrix.
inline Rect transform_rect(const Mat4& m, const Rect& r) {
  Vec3 a = m.transform_point({r.x, r.y, 0});
  Vec3 b = m.transform_point({r.x + r.width, r.y + r.height, 0});
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
}

// Where a point of the screen as the player sees it (pixels, y down) lies on a GUI's own screen,
// for a GUI shown elsewhere than over the screen (in front of each eye of a stereo camera); none
// where that GUI is not seen.
using PointerMap = std::function<std::optional<Vec2>(Vec2)>;

// One call of the immediate-mode GUI in the repaint pass.
struct GuiDrawItem {
  enum class Kind { Texture, Label, Button };
  Kind kind = Kind::Texture;
  Rect rect;    // as the game gave it, before the matrix
  Mat4 matrix;  // the GUI matrix in force: GUI coordinates to screen pixels, y down
  // Picture stretched over the rectangle: draw_texture's texture, or the style's background for
  // the button's state (normal, hover, active). May be null (nothing to stretch).
  std::shared_ptr<Texture> texture;
  std::string text;  // labels and buttons; drawn over the picture, never clipped or wrapped
  GuiStyle style;    // labels and buttons: font, size (GUI units), colour, alignment
  std::string id;    // buttons: the id the control was drawn with; may be empty
  Rect touch;        // buttons: where they take taps, screen pixels (touch_area.h)

  Rect screen_rect() const { return transform_rect(matrix, rect); }
};

struct GuiDrawList {
  int screen_width = 0, screen_height = 0;  // pixels when it was drawn
  std::vector<GuiDrawItem> items;
};

// One visible image or text of a canvas.
struct UiDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  std::string path;  // the element's object path
  Rect rect;         // canvas units, origin top-left, y down
  Rect screen_rect;  // pixels, y down (screen-overlay canvases)
  Rect touch;        // a button's own images: where it takes taps, pixels (touch_area.h); else empty
  Color color;
  std::shared_ptr<Texture> texture;  // images; null: plain colour
  std::string text;                  // texts
  std::shared_ptr<Font> font;        // texts; null: the default font
  int font_size = 0;                 // texts, canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool world_space = false;  // on a world-space canvas: place it with canvas_to_world
  Mat4 canvas_to_world;      // world-space canvases: canvas units to world (centre at the object)
  bool raycast_target = false;
};

struct UiDrawList {
  std::vector<UiDrawItem> items;
};

}  // namespace sw
