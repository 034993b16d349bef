// The canvas UI: lays out the live canvases' elements every frame, turns pointer presses and
// releases into button clicks and keeps the draw list for the renderer.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/system.h"
#include "engine/gui/draw_list.h"
#include "platform/canvas_fit.h"
#include "platform/object.h"

namespace sw {

class Input;
class Screen;
class Registry;
class Canvas;
class Button;
class GameObject;

class UiSystem : public EngineSystem {
 public:
  UiSystem(const Input& input, const Screen& screen) : input_(input), screen_(screen) {}

  void on_component_active(Component& c) override;
  void on_component_inactive(Component& c) override;
  // Pointer clicks on buttons, then this frame's draw list.
  void overlay() override;

  const UiDrawList& draw_list() const { return list_; }
  // The button whose image lies on top at a screen point (pixels, y down), if any; as laid out
  // in the last rebuild.
  Button* button_at(Vec2 screen_point) const;
  // Taps land where the canvas is seen (unset: over the screen).
  void set_pointer_map(PointerMap map) { pointer_map_ = std::move(map); }
  // Whether the canvases are seen in front of each eye rather than over the screen (unset: never):
  // there the whole screen is theirs, with no notch to keep clear of.
  void set_shown_in_eyes(std::function<bool()> in_eyes) { in_eyes_ = std::move(in_eyes); }
  // Lays the canvases out now.
  void rebuild();
  // The state dump's "ui" section.
  nlohmann::json dump() const;

 private:
  // One canvas as it is laid out on the screen now.
  struct Placing {
    const Canvas& canvas;
    CanvasFit fit;      // canvas units to screen pixels
    Rect whole_screen;  // the screen in canvas units, for elements that fill it
    Mat4 canvas_to_world;
  };
  void add_element(GameObject& object, const Rect& rect, const Placing& placing);
  std::optional<Vec2> pointer() const;  // on the canvases' screen; none where they are not seen
  Button* button_at_pointer() const;
  void press();
  void release();

  const Input& input_;
  const Screen& screen_;
  std::vector<Canvas*> canvases_;  // live ones, in the order they became live
  UiDrawList list_;
  std::vector<Ref<GameObject>> item_objects_;  // object of each item
  Ref<Button> pressed_;                        // the button the pointer went down on
  PointerMap pointer_map_;
  std::function<bool()> in_eyes_;
};

void register_ui_types(Registry& registry);

}  // namespace sw
