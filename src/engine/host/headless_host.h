// Runs the engine without a window or audio device, at a fixed frame time, as fast as it can.
#pragma once

#include "engine/host/run_plan.h"

namespace sw {

class Engine;

// Returns the process exit code.
int run_headless(Engine& engine, const RunPlan& plan);

}  // namespace sw
