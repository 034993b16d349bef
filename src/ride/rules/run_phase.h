// Where a run stands, from the mission screen to its outcome, as the HUD draws it and the built-in
// player reads it. It is a view of the run's state (run_state.h), which moves only by enter().
#pragma once

#include <cstdint>

namespace sw {

enum class RunPhase : uint8_t {
  Mission,     // the mission screen while the countdown numbers run
  Ready,       // the ready picture
  Go,          // the go picture
  Riding,      // past the go signal: the rider drives itself
  Paused,      // time stands still; a resume returns to where the countdown stands
  Success,     // mission complete: the success picture's second
  Completing,  // mission complete, the outcome not reported yet: a deadly contact still fails it
  Completed,   // mission complete and reported: final, the reload follows
  Failed,      // mission failed: the game-over screen
  Restarting,  // mission failed in VR mode: the restart countdown to the reload
};

// The countdown's stages and the ride after it: the back key pauses, the target test runs.
constexpr bool is_running(RunPhase p) {
  return p == RunPhase::Mission || p == RunPhase::Ready || p == RunPhase::Go || p == RunPhase::Riding;
}

constexpr bool has_failed(RunPhase p) { return p == RunPhase::Failed || p == RunPhase::Restarting; }

// The run has its outcome, completed or failed; only a scene load leaves it.
constexpr bool is_over(RunPhase p) { return !is_running(p) && p != RunPhase::Paused; }

}  // namespace sw
