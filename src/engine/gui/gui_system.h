// The immediate-mode GUI service: runs the overlay passes each frame and keeps the repaint pass's
// draw list.
#pragma once

#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <vector>

#include "engine/core/system.h"
#include "engine/gui/draw_list.h"
#include "platform/gui.h"

namespace sw {

class World;
class Input;
class Screen;
class Behaviour;

class GuiSystem : public Gui, public EngineSystem {
 public:
  GuiSystem(World& world, const Input& input, const Screen& screen) : world_(world), input_(input), screen_(screen) {}

  const Mat4& matrix() const override { return matrix_; }
  void set_matrix(const Mat4& m) override { matrix_ = m; }
  Rect safe_area() const override;
  GuiEventType event_type() const override { return event_.type; }
  Key event_key() const override { return event_.key; }
  void draw_texture(const Rect& rect, const std::shared_ptr<Texture>& texture) override;
  void label(const Rect& rect, std::string_view text, const GuiStyle& style) override;
  using Gui::button;
  bool button(const Rect& rect, std::string_view text, const GuiStyle& style, std::string_view id) override;

  // Layout, one pass per input event of this frame, repaint.
  void overlay() override;

  // Taps land where the GUI is seen (unset: over the screen).
  void set_pointer_map(PointerMap map) { pointer_map_ = std::move(map); }
  // Whether the GUI is seen in front of each eye rather than over the screen (unset: never).
  void set_shown_in_eyes(std::function<bool()> in_eyes) { in_eyes_ = std::move(in_eyes); }

  // The last repaint pass's drawing.
  const GuiDrawList& draw_list() const { return list_; }
  // The state dump's "gui" section.
  nlohmann::json dump() const;

 private:
  struct PassEvent {
    GuiEventType type = GuiEventType::Used;
    Key key = Key::None;
  };
  struct HotControl {  // the button the pointer was pressed on
    const Behaviour* owner;
    Rect screen;
  };
  // This frame's passes into events_.
  void gather_frame_events();
  // The pointer on the GUI's screen (pixels, y down); none where the GUI is not seen.
  std::optional<Vec2> locate_pointer() const;
  void run_pass(const PassEvent& e);
  // The next item of the repaint pass's list; a picture has no style, only a button an id.
  // Where a button drawn there on the screen takes taps.
  Rect touch_of(const Rect& on_screen) const;
  void draw(GuiDrawItem::Kind kind, const Rect& rect, const std::shared_ptr<Texture>& picture, std::string_view text,
            const GuiStyle* style, std::string_view id);

  World& world_;
  const Input& input_;
  const Screen& screen_;
  Mat4 matrix_;
  PassEvent event_;                     // Used outside the passes: nothing reacts
  const Behaviour* current_ = nullptr;  // whose on_gui is running
  std::optional<HotControl> hot_;
  PointerMap pointer_map_;
  std::function<bool()> in_eyes_;
  std::optional<Vec2> pointer_;    // this frame's, for every pass
  std::vector<PassEvent> events_;  // this frame's passes; kept so that a frame allocates nothing
  GuiDrawList list_;
  size_t drawn_ = 0;  // items the repaint pass has drawn so far
};

}  // namespace sw
