// The desktop host: the game in an SDL window, with the keyboard, the mouse, a touch screen, a
// gamepad and any motion sensors as its input; losing the focus sends it to the background. The
// desktop runs its frames in a loop.
#pragma once

#include "engine/host/run_plan.h"

namespace sw {

class Engine;
class GlWindow;
class Renderer;

// Returns the process exit code.
int run_windowed(Engine& engine, const RunPlan& plan, GlWindow& window, Renderer& renderer);

}  // namespace sw
