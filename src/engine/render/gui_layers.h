// Draws the overlay GUI's and the canvas UI's draw lists through the renderer.
#pragma once

#include <memory>

namespace sw {

class AssetCache;
class Font;
class GuiSystem;
class UiSystem;
class Renderer;

// Sets the renderer's GUI, canvas and world-canvas layers from the GUI and UI systems' draw
// lists; texts without a font of their own use the default font from `assets`.
void install_gui_layers(const GuiSystem& gui, const UiSystem& ui, AssetCache& assets, Renderer& renderer);

// That default font, or null (the built-in line font) where `assets` have none.
std::shared_ptr<Font> default_font(AssetCache& assets);

}  // namespace sw
