// Draws the overlay GUI's and the canvas UI's draw lists through the renderer.
#pragma once

namespace sw {

class AssetCache;
class GuiSystem;
class UiSystem;
class Renderer;

// Sets the renderer's GUI, canvas and world-canvas layers from the GUI and UI systems' draw
// lists; texts without a font of their own use the default font from `assets`.
void install_gui_layers(const GuiSystem& gui, const UiSystem& ui, AssetCache& assets, Renderer& renderer);

}  // namespace sw
