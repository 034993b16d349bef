// The run's mission: drawn for the level as the run starts, and the test of its target.
#pragma once

#include <cstdint>

#include "ride/rules/draws.h"
#include "ride/rules/run_state.h"

namespace sw {

// Sets the mission and its target: the kind is drawn first, then, for a flag mission, the target's
// spread (red: level + 2 + 0..2, blue: 2 x level + 0..1; distance: 2 x level, no second draw).
void choose_mission(RunState& s, int32_t level, Draws& draws);

// The flags of the mission's colour counted, or the distance ridden; never for a mission kind a
// scene made up.
bool target_reached(const RunState& s);

}  // namespace sw
