// The run's flags as scenes and state dumps see them, each a view of the run's state. The
// controller reflects them under these names and takes them from flags_of() after every change.
#pragma once

#include "ride/rules/run_state.h"

namespace sw {

struct RunFlags {
  bool isgo = false;           // the run is over
  bool isgp = false;           // paused
  bool ywyl = false;           // while isgo: completed (true) or failed
  bool shuru_kar_dia = false;  // the ride has started (go signal)
  bool cdown = false;          // VR restart countdown runs
  bool ooo = false;            // ready picture
  bool ttt = false;            // go picture
  bool outcome_sent = false;   // the run's outcome event has gone out: it is final
};

RunFlags flags_of(const RunState& s);

}  // namespace sw
