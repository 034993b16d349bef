// The window host: an SDL window showing the renderer's frames, real-time frames, keyboard,
// mouse, touch, gamepad and sensor input, focus as foreground/background, F11 fullscreen and F12
// enlarged screenshots.
#pragma once

#include "engine/host/run_plan.h"

namespace sw {

class Engine;
class GlWindow;
class Renderer;

// Returns the process exit code.
int run_windowed(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer);

}  // namespace sw
