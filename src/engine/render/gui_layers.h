// Draws the overlay GUI's and the canvas UI's draw lists through the renderer.
#pragma once

namespace sw {

class Engine;
class Renderer;

// Sets the renderer's GUI, canvas and world-canvas layers from the engine's GUI and UI systems.
void install_gui_layers(Engine& engine, Renderer& renderer);

}  // namespace sw
