// The run's state as one value: where the countdown stands, whether it is paused, the outcome,
// the mission and its counts, health, distance and speed. The controller holds it (its fields are
// the controller's reflected ones, by the names scenes and state dumps know) and changes its phase
// only through enter().
#pragma once

#include <cstdint>

#include "ride/rules/mission_kind.h"
#include "ride/rules/run_phase.h"

namespace sw {

// How far the countdown has come. It runs on scaled time beneath everything else: it moves on
// under a pause (a resume returns to where it stands) and after an early outcome.
enum class Countdown : uint8_t { Numbers, Ready, Go, Done };

// How the run has ended, if it has yet.
enum class Outcome : uint8_t { None, Success, Completing, Completed, Failed, Restarting };

struct RunState {
  Countdown stage = Countdown::Numbers;  // where the countdown stands
  bool paused = false;                   // time stands still until the resume
  Outcome outcome = Outcome::None;
  // The success picture is up. Its own timing: it goes a second after the completion began, also
  // when a deadly contact has turned the completion into a failure meanwhile.
  bool mc_show = false;
  MissionKind mode = MissionKind::Distance;  // this run's mission
  int32_t red_count = 0;
  int32_t blue_count = 0;
  int32_t target_red = 0;
  int32_t target_blue = 0;
  int32_t target = 0;         // distance to ride, " Km"
  float taqat = 100;          // health, percent; not clamped
  float speed = 0;            // world units per second
  float dis = 0;              // distance in " Km"
  bool satt_lag_gai = false;  // hurdle latch, cleared 1 s after a hit
  bool awaz_de_di = false;    // the flag mission's win sound is scheduled
  bool iscomplete = false;    // mission complete has started
};

RunPhase phase(const RunState& s);

// The phase the countdown stands at: where a resume returns.
RunPhase countdown_phase(const RunState& s);

// The one way from phase to phase. A countdown stage always moves the countdown; entering the
// stage the countdown stands at resumes a pause; a pause takes only a running run.
void enter(RunState& s, RunPhase next);

// A deadly contact fails the run unless it has failed already or its completion is reported.
bool can_fail(const RunState& s);

}  // namespace sw
