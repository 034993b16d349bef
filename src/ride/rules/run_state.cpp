/*
 * Folds the outcome, the pause and the countdown stage into one phase, and writes a wanted phase
 * back into those fields. An outcome hides a pause and a pause hides the stage, yet the hidden
 * values stay stored and can still change underneath.
 */
#include "ride/rules/run_state.h"

namespace sw {

namespace {

constexpr RunPhase phase_of(Countdown c) {
  switch (c) {
    case Countdown::Numbers:
      break;
    case Countdown::Ready:
      return RunPhase::Ready;
    case Countdown::Go:
      return RunPhase::Go;
    case Countdown::Done:
      return RunPhase::Riding;
  }
  return RunPhase::Mission;
}

}  // namespace

RunPhase phase(const RunState& s) {
  switch (s.outcome) {
    case Outcome::None:
      break;
    case Outcome::Success:
      return RunPhase::Success;
    case Outcome::Completing:
      return RunPhase::Completing;
    case Outcome::Completed:
      return RunPhase::Completed;
    case Outcome::Failed:
      return RunPhase::Failed;
    case Outcome::Restarting:
      return RunPhase::Restarting;
  }
  return s.paused ? RunPhase::Paused : phase_of(s.stage);
}

RunPhase countdown_phase(const RunState& s) { return phase_of(s.stage); }

void enter(RunState& s, RunPhase next) {
  // This test must precede the switch, which never clears paused. Paused at Ready, entering Ready
  // resumes; entering Go only moves the stage, and the run stays paused.
  if (phase(s) == RunPhase::Paused && next == phase_of(s.stage)) {
    s.paused = false;
    return;
  }
  switch (next) {
    case RunPhase::Mission:
      return;  // where every run begins; nothing leads back to it
    case RunPhase::Ready:
      s.stage = Countdown::Ready;
      return;
    case RunPhase::Go:
      s.stage = Countdown::Go;
      return;
    case RunPhase::Riding:
      s.stage = Countdown::Done;
      return;
    case RunPhase::Paused:
      if (is_running(phase(s))) s.paused = true;
      return;
    case RunPhase::Success:
      s.outcome = Outcome::Success;
      s.mc_show = true;
      return;
    case RunPhase::Completing:
      s.mc_show = false;
      // The picture goes down whatever the outcome, but only Success moves on, so a late call
      // cannot turn Failed back into a completion.
      if (s.outcome == Outcome::Success) s.outcome = Outcome::Completing;  // else overturned or reported
      return;
    case RunPhase::Completed:
      s.outcome = Outcome::Completed;
      return;
    case RunPhase::Failed:
      // mc_show is left alone here, so a success picture already up stays until Completing or
      // Restarting is entered.
      s.outcome = Outcome::Failed;
      return;
    case RunPhase::Restarting:
      s.outcome = Outcome::Restarting;
      s.mc_show = false;
      return;
  }
}

// Still true while paused and during Success or Completing.
bool can_fail(const RunState& s) {
  const RunPhase p = phase(s);
  return !has_failed(p) && p != RunPhase::Completed;
}

}  // namespace sw
