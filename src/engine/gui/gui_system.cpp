/*
 * Runs the game's GUI code several times a frame, once per event, and keeps what the repaint pass
 * drew. overlay() fixes the pointer, lists the frame's events and gives each a pass over the
 * world's behaviours; the same button() call takes the press in one pass, reports the click in
 * another and draws itself in the repaint. The passes share the current event, the matrix and the
 * hot button, which outlives the frame so that a press can be released later. Between frames the
 * event is Used, so drawing calls and buttons do nothing.
 */
#include "engine/gui/gui_system.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/gui/touch_area.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/time.h"

namespace sw {

using nlohmann::json;

void GuiSystem::gather_frame_events() {
  std::vector<PassEvent>& events = events_;
  // Layout goes first and Repaint last, so the picture already shows what the clicks and keys
  // changed.
  events.assign(1, {GuiEventType::Layout});
  bool down = input_.mouse_button_down(0), up = input_.mouse_button_up(0);
  if (down && up) {
    // Both in one frame: still held means it was released first, then pressed again.
    if (input_.mouse_button(0))
      events.insert(events.end(), {{GuiEventType::MouseUp}, {GuiEventType::MouseDown}});
    else
      events.insert(events.end(), {{GuiEventType::MouseDown}, {GuiEventType::MouseUp}});
  } else if (down) {
    events.push_back({GuiEventType::MouseDown});
  } else if (up) {
    events.push_back({GuiEventType::MouseUp});
  }
  for (int k = static_cast<int>(Key::None) + 1; k < static_cast<int>(Key::Count); ++k) {
    Key key = static_cast<Key>(k);
    if (input_.key_down(key)) events.push_back({GuiEventType::KeyDown, key});
    if (input_.key_up(key)) events.push_back({GuiEventType::KeyUp, key});
  }
  events.push_back({GuiEventType::Repaint});
}

Rect GuiSystem::safe_area() const {
  if (in_eyes_ && in_eyes_()) return {0, 0, static_cast<float>(screen_.width()), static_cast<float>(screen_.height())};
  return screen_.safe_area();
}

// Input counts y from the bottom, the GUI from the top: on a screen 1080 high, y 1000 becomes 80.
std::optional<Vec2> GuiSystem::locate_pointer() const {
  Vec2 p = input_.mouse_position();
  Vec2 seen{p.x, static_cast<float>(screen_.height()) - p.y};
  return pointer_map_ ? pointer_map_(seen) : seen;
}

void GuiSystem::overlay() {
  // Under a full-screen ad the game's GUI stands still with the rest: the last picture stays.
  if (world_.services().time->covered()) return;
  pointer_ = locate_pointer();
  gather_frame_events();
  for (const PassEvent& e : events_) run_pass(e);
  event_ = {};
  current_ = nullptr;
  matrix_ = Mat4::identity();
}

void GuiSystem::run_pass(const PassEvent& e) {
  // A copy: a button that marks event_ as Used leaves e alone, so the checks on e.type below still
  // see which pass this was.
  event_ = e;
  if (e.type == GuiEventType::Repaint) {
    drawn_ = 0;
    list_.screen_width = screen_.width();
    list_.screen_height = screen_.height();
  }
  world_.on_gui([this](Behaviour& b) {
    current_ = &b;
    matrix_ = Mat4::identity();
  });
  // If the last frame drew five items and this one three, the two left over are dropped here.
  if (e.type == GuiEventType::Repaint) list_.items.resize(drawn_);
  // A release that no button took ends the press all the same.
  if (e.type == GuiEventType::MouseUp) hot_.reset();
}

// The last frame's items are written over, so that their texts keep their storage.
void GuiSystem::draw(GuiDrawItem::Kind kind, const Rect& rect, const std::shared_ptr<Texture>& picture,
                     std::string_view text, const GuiStyle* style, std::string_view id) {
  if (drawn_ == list_.items.size()) list_.items.emplace_back();
  GuiDrawItem& item = list_.items[drawn_++];
  item.kind = kind;
  item.rect = rect;
  item.matrix = matrix_;
  item.texture = picture;
  item.text.assign(text);
  if (style)
    item.style = *style;
  else
    item.style = {};  // a picture has none
  item.id.assign(id);
  item.touch = kind == GuiDrawItem::Kind::Button ? touch_of(item.screen_rect()) : Rect{};
}

// With 2 pixels per point the least side is 48 * 2 = 96 pixels: a button 40 wide at x 10 would
// start at 10 - 28 = -18, is held at 0 and takes taps from 0 to 96.
Rect GuiSystem::touch_of(const Rect& on_screen) const {
  return touch_area(on_screen, kMinTouchPoints * screen_.pixels_per_point(), static_cast<float>(screen_.width()),
                    static_cast<float>(screen_.height()));
}

void GuiSystem::draw_texture(const Rect& rect, const std::shared_ptr<Texture>& texture) {
  if (event_.type != GuiEventType::Repaint) return;
  draw(GuiDrawItem::Kind::Texture, rect, texture, {}, nullptr, {});
}

void GuiSystem::label(const Rect& rect, std::string_view text, const GuiStyle& style) {
  if (event_.type != GuiEventType::Repaint) return;
  draw(GuiDrawItem::Kind::Label, rect, style.normal, text, &style, {});
}

bool GuiSystem::button(const Rect& rect, std::string_view text, const GuiStyle& style, std::string_view id) {
  Rect on_screen = transform_rect(matrix_, rect);
  bool over = pointer_ && touch_of(on_screen).contains(*pointer_);
  // The pressed button is known again by its behaviour and its exact place on the screen; the id
  // plays no part. One that moved between press and release gives no click.
  bool is_hot = hot_ && hot_->owner == current_ && hot_->screen == on_screen;
  switch (event_.type) {
    case GuiEventType::MouseDown:
      if (over) {
        hot_ = HotControl{current_, on_screen};
        // Later buttons in this pass now see Used and fall to the default case, so the first one
        // called under the pointer gets the press.
        event_.type = GuiEventType::Used;
      }
      return false;
    case GuiEventType::MouseUp:
      if (!is_hot) return false;
      hot_.reset();
      event_.type = GuiEventType::Used;
      return over;
    case GuiEventType::Repaint: {
      // The normal picture stands in where the style lacks the other one. While some button is
      // hot, no button shows hover.
      std::shared_ptr<Texture> picture = style.normal;
      if (is_hot && input_.mouse_button(0) && style.active)
        picture = style.active;
      else if (over && !hot_ && style.hover)
        picture = style.hover;
      draw(GuiDrawItem::Kind::Button, rect, picture, text, &style, id);
      return false;
    }
    default:
      return false;
  }
}

json GuiSystem::dump() const {
  json items = json::array();
  for (const auto& item : list_.items) {
    json j;
    j["kind"] = item.kind == GuiDrawItem::Kind::Texture ? "texture"
                : item.kind == GuiDrawItem::Kind::Label ? "label"
                                                        : "button";
    j["rect"] = {item.rect.x, item.rect.y, item.rect.width, item.rect.height};
    j["texture"] = item.texture ? json(item.texture->path()) : json(nullptr);
    j["text"] = item.kind == GuiDrawItem::Kind::Texture ? json(nullptr) : json(item.text);
    Rect s = item.screen_rect();
    j["screen_rect"] = {s.x, s.y, s.width, s.height};
    if (item.kind != GuiDrawItem::Kind::Texture) j["font_size"] = item.style.effective_font_size();  // GUI units
    if (item.kind == GuiDrawItem::Kind::Button)
      j["touch_rect"] = {item.touch.x, item.touch.y, item.touch.width, item.touch.height};
    items.push_back(std::move(j));
  }
  return items;
}

}  // namespace sw
