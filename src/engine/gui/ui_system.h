// The canvas UI: lays out the live canvases' elements every frame, turns pointer presses and
// releases into button clicks and keeps the draw list for the renderer.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/core/system.h"
#include "engine/gui/draw_list.h"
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
  // Lays the canvases out now.
  void rebuild();
  // The state dump's "ui" section.
  nlohmann::json dump() const;

 private:
  void add_element(GameObject& object, const Rect& rect, const Canvas& canvas, const Mat4& canvas_to_world);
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
};

void register_ui_types(Registry& registry);

}  // namespace sw
