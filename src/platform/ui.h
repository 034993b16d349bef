// The canvas UI: images, texts and buttons laid out in rectangles on a canvas object.
//
// A Canvas component makes its object the root of a UI tree. Every object below it is a UI
// element: a RectTransform places it inside its parent's rectangle (an object without one fills
// its parent's rectangle). Canvas units: origin at the top-left, y down; a screen canvas is laid
// out for reference_size and scaled uniformly into the screen's safe area (canvas_fit.h), so its
// rectangle is reference_size on one axis and longer on the other, and anchors keep each element
// at its edge or corner. A backdrop marked fill_screen reaches past the safe area to the screen's
// edges. A button takes taps over its images grown to at least 48 x 48 points.
//
// Drawing order is hierarchy order (children over their parents, later siblings over earlier
// ones); canvases by sort_order. A Button takes pointer clicks on the images of its object and
// its children that lie on top under the pointer, and can be clicked by name with the message
// "click" (the script's `click OBJECT`).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/event.h"
#include "platform/gui.h"
#include "platform/math.h"
#include "platform/object.h"

namespace sw {

enum class CanvasMode : int32_t {
  ScreenOverlay,  // drawn over the 3D view
  WorldSpace,     // drawn in the 3D view at its object's transform (VR)
};

class Canvas : public Component {
 public:
  static constexpr const char* type_name = "Canvas";
  static void describe(TypeBuilder<Canvas>& t) {
    t.field("render_mode", &Canvas::render_mode)
        .field("reference_size", &Canvas::reference_size)
        .field("sort_order", &Canvas::sort_order)
        .field("world_scale", &Canvas::world_scale);
  }
  CanvasMode render_mode = CanvasMode::ScreenOverlay;
  Vec2 reference_size{1280, 800};  // canvas units the layout is made for
  int32_t sort_order = 0;          // higher draws later, on top
  float world_scale = 0.01f;       // world units per canvas unit (WorldSpace)
};

// Placement in the parent's rectangle, in canvas units. The anchors pick a box of the parent
// (0..1 of its size, (0, 0) its top-left corner); size is added to that box's size; the pivot
// (0..1 of this rectangle) lands at the box's matching point moved by position.
// Full stretch: anchor_min (0, 0), anchor_max (1, 1), size (0, 0).
class RectTransform : public Component {
 public:
  static constexpr const char* type_name = "RectTransform";
  static void describe(TypeBuilder<RectTransform>& t) {
    t.field("anchor_min", &RectTransform::anchor_min)
        .field("anchor_max", &RectTransform::anchor_max)
        .field("pivot", &RectTransform::pivot)
        .field("position", &RectTransform::position)
        .field("size", &RectTransform::size)
        .field("fill_screen", &RectTransform::fill_screen);
  }
  bool has_enabled_flag() const override { return false; }
  Vec2 anchor_min{0.5f, 0.5f};
  Vec2 anchor_max{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 position;             // from the anchor box's pivot point to this rectangle's pivot
  Vec2 size{100, 100};       // added to the anchor box's size
  bool fill_screen = false;  // placed in the whole screen, notch included, rather than in its parent

  // This rectangle inside the given parent rectangle.
  Rect place_in(const Rect& parent) const;
};

// A picture stretched over its rectangle, tinted by colour.
class Image : public Component {
 public:
  static constexpr const char* type_name = "Image";
  static void describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite).field("color", &Image::color).field("raycast_target", &Image::raycast_target);
  }
  std::shared_ptr<Texture> sprite;  // null: a plain rectangle of colour
  Color color;
  bool raycast_target = true;  // takes pointer presses (and blocks what lies beneath)
};

// Text placed in its rectangle by alignment; it overflows rather than clips or wraps.
class Text : public Component {
 public:
  static constexpr const char* type_name = "Text";
  static void describe(TypeBuilder<Text>& t) {
    t.field("text", &Text::text)
        .field("font", &Text::font)
        .field("font_size", &Text::font_size)
        .field("color", &Text::color)
        .field("alignment", &Text::alignment);
  }
  std::string text;
  std::shared_ptr<Font> font;  // null: the engine's default font
  int32_t font_size = 14;      // canvas units
  Color color{0.2f, 0.2f, 0.2f, 1};
  TextAnchor alignment = TextAnchor::UpperLeft;
};

// Calls onClick when clicked: by the pointer over its images, or by the message "click".
class Button : public Component {
 public:
  static constexpr const char* type_name = "Button";
  static void describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable).field("onClick", &Button::onClick).method("click", &Button::click);
  }
  bool interactable = true;
  Event onClick;  // bound in the scene, e.g. {"listeners": [{"target": "Menu", "method": "OnClickPlay"}]}

  // Invokes onClick when the button is interactable, enabled and on an active object.
  void click();
};

// Lets a scene binding show or hide an object: the methods "show" and "hide" set the own
// active flag of the object that carries it.
class Panel : public Component {
 public:
  static constexpr const char* type_name = "Panel";
  static void describe(TypeBuilder<Panel>& t) { t.method("show", &Panel::show).method("hide", &Panel::hide); }
  bool has_enabled_flag() const override { return false; }
  void show() { game_object().set_active(true); }
  void hide() { game_object().set_active(false); }
};

}  // namespace sw
