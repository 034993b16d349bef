// Runs the engine without a window or audio device, at a fixed frame time, as fast as it can.
#pragma once

#include "engine/host/run_plan.h"

namespace sw {

class EngineCore;
class Renderer;

// Returns the process exit code. With a renderer (on an offscreen context), the frames that
// screenshots ask for are drawn; no other frame is.
int run_headless(EngineCore& engine, const RunPlan& plan, Renderer* renderer = nullptr);

}  // namespace sw
