/*
 * Hooks the two GUI systems up to the renderer as three callbacks: one for the GUI draw list, one
 * for screen-space UI items and one for UI items placed in the world. Installing draws nothing;
 * each callback reads its system's current draw list whenever the renderer runs it. The callbacks
 * hold references to both systems, which must therefore outlive them, and share ownership of one
 * fallback font.
 */
#include "engine/render/gui_layers.h"

#include <filesystem>
#include <memory>

#include "engine/core/asset_cache.h"
#include "engine/gui/draw_list.h"
#include "engine/gui/eye_copies.h"
#include "engine/gui/gui_system.h"
#include "engine/gui/ui_system.h"
#include "engine/render/renderer.h"

namespace sw {

namespace {

constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

void draw_ui_item(Canvas2D& c, const UiDrawItem& item, const std::shared_ptr<Font>& fallback) {
  if (item.kind == UiDrawItem::Kind::Image) {
    c.image(item.rect, item.texture, item.color);
  } else {
    TextStyle style{item.font ? item.font : fallback, static_cast<float>(item.font_size), item.color,
                    static_cast<int>(item.alignment), false};
    c.text(item.rect, item.text, style);
  }
}

}  // namespace

// Null when the path does not resolve or the file is absent; text without a font of its own then
// uses the canvas's built-in line font.
std::shared_ptr<Font> default_font(AssetCache& assets) {
  auto file = assets.resolve(kDefaultFont);
  if (!file || !std::filesystem::exists(*file)) return nullptr;
  return assets.load<Font>(kDefaultFont);
}

void install_gui_layers(const GuiSystem& gui, const UiSystem& ui, AssetCache& assets, Renderer& renderer) {
  auto font = default_font(assets);
  renderer.set_gui_layer([&gui, font](Canvas2D& c, const LayerContext& ctx) {
    const GuiDrawList& list = gui.draw_list();
    // In front of an eye, a screen drawn once for each eye shows only that eye's copy; over the
    // screen every item stays where it is, with no list to make each frame.
    std::vector<std::optional<float>> shifts;
    if (ctx.eye >= 0) shifts = eye_shifts(list, ctx.eye);
    for (size_t i = 0; i < list.items.size(); ++i) {
      const GuiDrawItem& item = list.items[i];
      // An empty list means no eye, so the shift is zero; an entry without a value hides the item
      // from this eye.
      const std::optional<float> shift = shifts.empty() ? 0.0f : shifts[i];
      if (!shift) continue;
      Mat4 shifted = item.matrix;
      // Adding to the translation leaves the shift unscaled by the item's own matrix.
      shifted.m[12] += *shift;  // moved across the screen after the GUI matrix
      c.set_transform(ctx.to_target * shifted);
      if (item.texture) c.image(item.rect, item.texture, {1, 1, 1, 1});
      // A texture item never shows its text, even when it has some.
      if (item.kind != GuiDrawItem::Kind::Texture && !item.text.empty()) {
        TextStyle style{item.style.font ? item.style.font : font, static_cast<float>(item.style.effective_font_size()),
                        item.style.color, static_cast<int>(item.style.alignment), false};
        c.text(item.rect, item.text, style);
      }
    }
  });
  renderer.set_canvas_layer([&ui, font](Canvas2D& c, const LayerContext& ctx) {
    for (const UiDrawItem& item : ui.draw_list().items) {
      // Zero sizes must go before the divisions below.
      if (item.world_space || item.rect.width == 0 || item.rect.height == 0) continue;
      // Canvas units to screen pixels, from where the layout put the element.
      float sx = item.screen_rect.width / item.rect.width, sy = item.screen_rect.height / item.rect.height;
      Mat4 m = Mat4::scale({sx, sy, 1});
      // Maps the rect's corner onto the screen corner: with x 10, width 100 and screen x 50, width
      // 200, the scale is 2 and the offset 30, so 10 lands on 50 and 110 on 250.
      m.m[12] = item.screen_rect.x - item.rect.x * sx;
      m.m[13] = item.screen_rect.y - item.rect.y * sy;
      c.set_transform(ctx.to_target * m);
      draw_ui_item(c, item, font);
    }
  });
  renderer.set_world_layer([&ui, font](Canvas2D& c, const Mat4& view_proj) {
    for (const UiDrawItem& item : ui.draw_list().items) {
      if (!item.world_space) continue;
      // The matrix differs by item, so each gets its own begin and end; text is baked at 2 pixels
      // per canvas unit.
      c.begin_world(view_proj * item.canvas_to_world, 2);
      draw_ui_item(c, item, font);
      c.end();
    }
  });
}

}  // namespace sw
