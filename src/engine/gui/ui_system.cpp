/*
 * Flattens the live canvases into one list of images and texts in drawing order, and uses that
 * same list to find what the pointer hits. The object behind each item is kept in a second list
 * under the same index, so both must grow and be cleared together. A click needs a press and a
 * release on the same button. Hit tests read the last rebuild, so overlay() lays out before
 * handling the pointer and again afterwards.
 */
#include "engine/gui/ui_system.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/input.h"
#include "platform/screen.h"
#include "platform/ui.h"

namespace sw {

using nlohmann::json;

void UiSystem::on_component_active(Component& c) {
  if (auto* canvas = dynamic_cast<Canvas*>(&c)) canvases_.push_back(canvas);
}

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
    // The search starts at the parent, as from the canvas's own object it would find the canvas
    // itself.
    if (parent && parent->game_object().get_component_in_parent<Canvas>()) continue;
    order.push_back(c);
  }
  // Lower sort_order is drawn first and so lies underneath; a stable sort keeps equal ones in the
  // order they became live.
  std::stable_sort(order.begin(), order.end(),
                   [](const Canvas* a, const Canvas* b) { return a->sort_order < b->sort_order; });
  for (Canvas* c : order) {
    Vec2 size = c->reference_size;
    Mat4 to_world;
    if (c->render_mode == CanvasMode::WorldSpace) {
      float s = c->world_scale;
      // Canvas y points down, world y up; the canvas centre sits at the object.
      to_world = c->transform().local_to_world() * Mat4::scale({s, -s, s}) *
                 Mat4::trs({-size.x / 2, -size.y / 2, 0}, Quat::identity(), Vec3::one());
    }
    add_element(c->game_object(), {0, 0, size.x, size.y}, *c, to_world);
  }
}

void UiSystem::add_element(GameObject& object, const Rect& parent_rect, const Canvas& canvas,
                           const Mat4& canvas_to_world) {
  // Leaving here skips the whole subtree, while a disabled component below skips only itself.
  if (!object.active_self() || object.destroy_pending()) return;
  Rect rect = parent_rect;
  // The canvas's own object always fills the reference size, and an object without a RectTransform
  // takes its parent's rectangle.
  if (&object != &canvas.game_object())
    if (auto* rt = object.get_component<RectTransform>()) rect = rt->place_in(parent_rect);
  bool world = canvas.render_mode == CanvasMode::WorldSpace;
  // Each axis scales on its own: a reference width of 800 on a 1600 pixel screen doubles x. A
  // reference size of zero gives scale 0 instead of a division by zero.
  float sx = canvas.reference_size.x > 0 ? screen_.width() / canvas.reference_size.x : 0;
  float sy = canvas.reference_size.y > 0 ? screen_.height() / canvas.reference_size.y : 0;
  Rect on_screen{rect.x * sx, rect.y * sy, rect.width * sx, rect.height * sy};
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
    item.canvas_to_world = canvas_to_world;
    list_.items.push_back(std::move(item));
    item_objects_.push_back(Ref<GameObject>(object));
  }
  // Children come after their parent's own items, so they are drawn over it and are hit first.
  for (Transform* child : object.transform().children())
    add_element(child->game_object(), rect, canvas, canvas_to_world);
}

// Goes from the last item back, as later ones lie on top. Texts never set raycast_target, so a tap
// on a button's label reaches the image beneath.
Button* UiSystem::button_at(Vec2 p) const {
  for (size_t i = list_.items.size(); i-- > 0;) {
    const UiDrawItem& item = list_.items[i];
    if (item.world_space || !item.raycast_target || !item.screen_rect.contains(p)) continue;
    // The topmost image decides: its own button or the nearest one above it, else nothing.
    GameObject* o = item_objects_[i].get();
    return o ? o->get_component_in_parent<Button>() : nullptr;
  }
  return nullptr;
}

void UiSystem::press() { pressed_ = Ref<Button>(button_at_pointer()); }

void UiSystem::release() {
  Button* target = pressed_.get();
  // Cleared before click() runs the game's handlers, so the press is over whatever they do.
  pressed_.reset();
  if (target && button_at_pointer() == target) target->click();
}

void UiSystem::overlay() {
  bool down = input_.mouse_button_down(0), up = input_.mouse_button_up(0);
  if (down || up) {
    // Lays out first, so that the pointer is tested against this frame's positions and not the
    // last frame's.
    rebuild();
    if (down && up) {
      // Both in one frame: still held means it was released first, then pressed again.
      if (input_.mouse_button(0)) {
        release();
        // The release may have run click handlers that changed the canvases, so the new press
        // needs a fresh layout.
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
  // Brings whatever the click handlers changed into this frame's draw list.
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
