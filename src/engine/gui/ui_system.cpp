/*
 * Turns the live canvases into one flat list of images and texts, and pointer presses into button
 * clicks by testing against that same list. rebuild() sorts the outermost canvases and walks each
 * object tree, parents before children, so list order is drawing order and button_at() can search
 * it from the back for the topmost hit. A click needs the press and the release to find the same
 * button, and the pressed one is remembered across frames. overlay() lays out before hit testing
 * and again after it, since a click may change what is shown.
 */
#include "engine/gui/ui_system.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/gui/touch_area.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace sw {

using nlohmann::json;

void UiSystem::on_component_active(Component& c) {
  if (auto* canvas = dynamic_cast<Canvas*>(&c)) canvases_.push_back(canvas);
}

// The list holds plain pointers that rebuild() follows, so a canvas has to leave it before it is
// destroyed.
void UiSystem::on_component_inactive(Component& c) {
  if (auto* canvas = dynamic_cast<Canvas*>(&c)) std::erase(canvases_, canvas);
}

std::optional<Vec2> UiSystem::pointer() const {
  Vec2 p = input_.mouse_position();
  Vec2 seen{p.x, static_cast<float>(screen_.height()) - p.y};
  return pointer_map_ ? pointer_map_(seen) : seen;
}

Button* UiSystem::button_at_pointer() const {
  auto p = pointer();
  return p ? button_at(*p) : nullptr;
}

void UiSystem::rebuild() {
  list_.items.clear();
  item_objects_.clear();
  std::vector<Canvas*> order;
  for (Canvas* c : canvases_) {
    // A canvas inside another canvas is drawn as part of the outer one.
    Transform* parent = c->transform().parent();
    // The search starts at the parent, because from the canvas's own object it would find the
    // canvas itself.
    if (parent && parent->game_object().get_component_in_parent<Canvas>()) continue;
    order.push_back(c);
  }
  // Stable, so canvases with equal sort_order stay in the order they became live.
  std::stable_sort(order.begin(), order.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  const float w = static_cast<float>(screen_.width()), h = static_cast<float>(screen_.height());
  const Rect area = in_eyes_ && in_eyes_() ? Rect{0, 0, w, h} : screen_.safe_area();
  const float finger = kMinTouchPoints * screen_.pixels_per_point();
  for (Canvas* c : order) {
    Vec2 size = c->reference_size;
    Mat4 to_world;
    if (c->render_mode == CanvasMode::WorldSpace) {
      // For a 200 by 100 canvas at scale 0.01, the corner (200, 100) first moves to (100, 50) from
      // the centre, then scales to (1, -0.5): right of the object and below it.
      float s = c->world_scale;
      // Canvas y points down, world y up; the canvas centre sits at the object.
      to_world = c->transform().local_to_world() * Mat4::scale({s, -s, s}) *
                 Mat4::trs({-size.x / 2, -size.y / 2, 0}, Quat::identity(), Vec3::one());
    }
    CanvasFit fit = CanvasFit::into(area, size);
    Placing placing{*c, fit, fit.to_canvas({0, 0, w, h}), to_world};
    // A world canvas keeps its own size; a screen canvas takes the whole fitted area.
    Rect root{0, 0, size.x, size.y};
    if (c->render_mode == CanvasMode::ScreenOverlay) root = {0, 0, fit.size.x, fit.size.y};
    const size_t first = list_.items.size();
    add_element(c->game_object(), root, placing);
    // A button takes taps over its own images grown to a finger's size.
    for (size_t i = first; i < list_.items.size(); ++i) {
      UiDrawItem& item = list_.items[i];
      GameObject* o = item_objects_[i].get();
      if (item.kind == UiDrawItem::Kind::Image && item.raycast_target && o && o->get_component<Button>())
        item.touch = touch_area(item.screen_rect, finger, w, h);
    }
  }
}

void UiSystem::add_element(GameObject& object, const Rect& parent_rect, const Placing& placing) {
  // An inactive object hides its whole subtree, while a disabled component below loses only its
  // own item.
  if (!object.active_self() || object.destroy_pending()) return;
  const Canvas& canvas = placing.canvas;
  Rect rect = parent_rect;
  // The canvas's own object fills the root rectangle whatever its RectTransform says; an object
  // without a RectTransform takes its parent's rectangle.
  if (&object != &canvas.game_object())
    if (auto* rt = object.get_component<RectTransform>())
      rect = rt->place_in(rt->fill_screen ? placing.whole_screen : parent_rect);
  bool world = canvas.render_mode == CanvasMode::WorldSpace;
  Rect on_screen = placing.fit.to_screen(rect);
  for (const auto& c : object.components()) {
    if (!c->enabled()) continue;
    UiDrawItem item;
    if (auto* image = dynamic_cast<const Image*>(c.get())) {
      item.kind = UiDrawItem::Kind::Image;
      item.texture = image->sprite;
      item.color = image->color;
      item.raycast_target = image->raycast_target;
    } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
      item.kind = UiDrawItem::Kind::Text;
      item.text = text->text;
      item.font = text->font;
      item.font_size = text->font_size;
      item.color = text->color;
      item.alignment = text->alignment;
    } else {
      continue;
    }
    item.path = object.path();
    item.rect = rect;
    item.screen_rect = on_screen;
    item.world_space = world;
    item.canvas_to_world = placing.canvas_to_world;
    list_.items.push_back(std::move(item));
    // Pushed together with the item: the same index in both lists means the same element, which
    // rebuild() and button_at() rely on.
    item_objects_.push_back(Ref<GameObject>(object));
  }
  for (Transform* child : object.transform().children()) add_element(child->game_object(), rect, placing);
}

Button* UiSystem::button_at(Vec2 p) const {
  for (size_t i = list_.items.size(); i-- > 0;) {
    const UiDrawItem& item = list_.items[i];
    if (item.world_space || !item.raycast_target) continue;
    // The topmost image decides: its own button or the nearest one above it, else nothing. A
    // button's own image reaches as far as its touch area.
    const bool own_button = item.touch.width > 0;
    if (!(own_button ? item.touch : item.screen_rect).contains(p)) continue;
    GameObject* o = item_objects_[i].get();
    // If the object is gone since the layout, the tap hits nothing rather than what lies beneath.
    return o ? o->get_component_in_parent<Button>() : nullptr;
  }
  return nullptr;
}

void UiSystem::press() { pressed_ = Ref<Button>(button_at_pointer()); }

void UiSystem::release() {
  Button* target = pressed_.get();
  // Cleared on every release, click or not, so an old press cannot pair with a later release. The
  // target is null when the press met no button.
  pressed_.reset();
  if (target && button_at_pointer() == target) target->click();
}

void UiSystem::overlay() {
  bool down = input_.mouse_button_down(0), up = input_.mouse_button_up(0);
  if (down || up) {
    // Elements may have moved since the last frame, and the hit tests read the draw list, so it is
    // laid out afresh first.
    rebuild();
    if (down && up) {
      // Both in one frame: still held means it was released first, then pressed again.
      if (input_.mouse_button(0)) {
        release();
        // The click may have changed the layout, and the new press has to meet what is there now.
        rebuild();
        press();
      } else {
        press();
        release();
      }
    } else if (down) {
      press();
    } else {
      release();
    }
  }
  // Lets the picture show what a click changed; in a frame without a press or release this is the
  // only layout.
  rebuild();
}

json UiSystem::dump() const {
  json items = json::array();
  for (const auto& item : list_.items) {
    json j;
    j["kind"] = item.kind == UiDrawItem::Kind::Image ? "image" : "text";
    j["path"] = item.path;
    j["rect"] = {item.rect.x, item.rect.y, item.rect.width, item.rect.height};
    j["screen_rect"] = {item.screen_rect.x, item.screen_rect.y, item.screen_rect.width, item.screen_rect.height};
    if (item.touch.width > 0) j["touch_rect"] = {item.touch.x, item.touch.y, item.touch.width, item.touch.height};
    j["texture"] = item.texture ? json(item.texture->path()) : json(nullptr);
    j["text"] = item.kind == UiDrawItem::Kind::Text ? json(item.text) : json(nullptr);
    j["world_space"] = item.world_space;
    items.push_back(std::move(j));
  }
  return items;
}

void register_ui_types(Registry& registry) {
  registry.add<Canvas>();
  registry.add<RectTransform>();
  registry.add<Image>();
  registry.add<Text>();
  registry.add<Button>();
  registry.add<Panel>();
}

}  // namespace sw
