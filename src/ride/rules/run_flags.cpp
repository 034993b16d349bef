/*
 * Works out every flag afresh from the outcome, countdown stage and pause, so flags can overlap: a
 * run paused at the ready stage sets both isgp and ooo.
 */
#include "ride/rules/run_flags.h"

namespace sw {

RunFlags flags_of(const RunState& s) {
  const Outcome o = s.outcome;
  return {.isgo = o != Outcome::None,
          .isgp = s.paused,
          .ywyl = o == Outcome::Success || o == Outcome::Completing || o == Outcome::Completed,
          .shuru_kar_dia = s.stage == Countdown::Done,
          .cdown = o == Outcome::Restarting,
          .ooo = s.stage == Countdown::Ready,
          .ttt = s.stage == Countdown::Go,
          .outcome_sent = o == Outcome::Completed};
}

}  // namespace sw
