// The immediate-mode overlay GUI. Every live behaviour's on_gui() runs several times per frame,
// once per GUI pass: a layout pass, one pass per input event, then a repaint pass. Only the repaint
// pass draws; a button reports its click in the pass of the pointer release.
//
//   void on_gui() override {
//     CanvasFit fit = CanvasFit::into(gui().safe_area(), {1280, 800});  // platform/canvas_fit.h
//     gui().set_matrix(fit.matrix());
//     gui().draw_texture({0, 0, 1280, 115}, band);
//     if (gui().button(fit.anchored({1180, 10, 90, 90}, CanvasFit::kTopRight), "", pause_style, "pause")) pause();
//     gui().label({0, 185, 80, 20}, "12.5 Km", score_style);
//   }
//
// Coordinates: pixels of the screen with the origin at the top-left corner and y pointing down,
// taken through the GUI matrix. The matrix is reset to identity before each behaviour's on_gui.
// Text is never clipped or wrapped: it overflows its rectangle, placed by the style's alignment.
// A button takes taps over its rectangle grown to at least 48 x 48 points, so a small one is as
// easy to hit as a large one; controls are laid out with that much room between them.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/assets.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/reflect.h"

namespace sw {

// Where text sits in its rectangle.
enum class TextAnchor : int32_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// How a label or button looks; filled in by the scene, e.g.
//   "pause": {"normal": "ui/pause.png", "active": "ui/pause_down.png"}
//   "ls_score": {"font": "fonts/DejaVuSans.ttf", "font_size": 22, "color": [1, 1, 1], "alignment": 4}
struct GuiStyle {
  static constexpr const char* type_name = "GuiStyle";
  static void describe(TypeBuilder<GuiStyle>& t) {
    t.field("font", &GuiStyle::font)
        .field("font_size", &GuiStyle::font_size)
        .field("color", &GuiStyle::color)
        .field("alignment", &GuiStyle::alignment)
        .field("normal", &GuiStyle::normal)
        .field("hover", &GuiStyle::hover)
        .field("active", &GuiStyle::active);
  }
  static constexpr int32_t kDefaultFontSize = 16;

  std::shared_ptr<Font> font;  // null: the engine's default font
  int32_t font_size = 0;       // in GUI units (scaled by the matrix); 0: kDefaultFontSize
  Color color;                 // text colour
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::shared_ptr<Texture> normal;  // background picture, stretched over the rectangle
  std::shared_ptr<Texture> hover;   // button under the pointer; null: normal
  std::shared_ptr<Texture> active;  // button held down; null: normal

  int32_t effective_font_size() const { return font_size > 0 ? font_size : kDefaultFontSize; }
};

enum class GuiEventType {
  Layout,     // first pass of a frame
  MouseDown,  // primary pointer pressed
  MouseUp,    // primary pointer released
  KeyDown,
  KeyUp,
  Repaint,  // last pass of a frame: the only one that draws
  Used,     // a control has taken this pass's event
};

class Gui {
 public:
  virtual ~Gui() = default;

  // Transform from GUI coordinates to screen pixels (y down); scale and offset only.
  virtual const Mat4& matrix() const = 0;
  virtual void set_matrix(const Mat4& m) = 0;
  // Where controls and text belong on the GUI's screen (pixels, y down): the screen's safe area
  // over the screen; all of it while a stereo camera shows the GUI in front of each eye.
  virtual Rect safe_area() const = 0;

  // The event of the current pass.
  virtual GuiEventType event_type() const = 0;
  // The key of a KeyDown or KeyUp pass, Key::None otherwise.
  virtual Key event_key() const = 0;

  // Stretches the picture over the rectangle.
  virtual void draw_texture(const Rect& rect, const std::shared_ptr<Texture>& texture) = 0;
  // Text with the style's font, size, colour and alignment over its normal background.
  virtual void label(const Rect& rect, std::string_view text, const GuiStyle& style) = 0;
  // True in the pass in which the pointer is released over the button after being pressed over
  // it; that pass's event is then Used. The id names the control in the drawn list, so a test or
  // the built-in player can find it whatever it looks like; empty: none.
  virtual bool button(const Rect& rect, std::string_view text, const GuiStyle& style, std::string_view id) = 0;
  bool button(const Rect& rect, std::string_view text, const GuiStyle& style) { return button(rect, text, style, {}); }
};

}  // namespace sw
